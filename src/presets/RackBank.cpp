/*
 * Turns the text rows of the winds' table into finished records and keeps them for the rest of the
 * run. Each record starts out complete, with a default for every value and the starting rack; the
 * row's value groups are then written over it and its patch edits applied last, so a row states
 * only what differs. rackBank holds one shared set, while every call of buildRackBank makes a new
 * one.
 */
#include "presets/RackBank.h"

#include "presets/FactoryPreset.h"
#include "presets/PresetRows.h"
#include "rackmodel/StartingPatch.h"

namespace vyra
{

RackBankPreset makeRackBankPreset (const char* name, const char* category)
{
    RackBankPreset preset;
    preset.name = textFromLatin1 (name);
    preset.category = textFromLatin1 (category);

    // Value i takes its default from table row i, so the parameter table must have at least as
    // many rows as the record has values, and both must keep the same order.
    const auto& rows = windParamTable();
    for (size_t i = 0; i < preset.values.size(); ++i)
        preset.values[i] = rows[i].defaultValue;

    // The patch edits count on this exact rack: they name its modules by number, such as 6 and 8,
    // and give their first added module the id 10. Changing the starting patches, or the next id
    // in them, means checking the edits of every row.
    preset.rack = tessarin::resetWindPatches();
    return preset;
}

std::vector<RackBankPreset> buildRackBank()
{
    std::vector<RackBankPreset> records;
    records.reserve (rackBankRows().size());

    // Text that can't be read or applied doesn't stop the build: the record is still added, so
    // indices stay in step with the rows. The problems are only looked at by the assertion, which
    // a release build leaves out, hence the maybe_unused marks. Run a debug build after changing a
    // row.
    for (const auto& row : rackBankRows())
    {
        auto record = makeRackBankPreset (row.name, row.category);
        [[maybe_unused]] const auto valueProblems = writeRackBankValues (record, row.values);
        [[maybe_unused]] const auto editProblems = editRackBankPatches (record.rack, row.edits);
        jassert (valueProblems.isEmpty() && editProblems.isEmpty()); // the rows are fixed data
        records.push_back (std::move (record));
    }

    return records;
}

const std::vector<RackBankPreset>& rackBank()
{
    // A function-local static, so the first caller builds the records and threads arriving
    // meanwhile wait for it; later calls return the same vector.
    static const std::vector<RackBankPreset> records = buildRackBank();
    return records;
}

} // namespace vyra
