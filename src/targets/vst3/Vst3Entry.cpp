// The VST3 module's entry: JUCE's plug-in factory, behind a front that hands out the audio
// component through FlushPlayingComponent. JUCE's own entry is compiled under another name
// (src/targets/CMakeLists.txt) and reached through it; the controller and everything the factory
// says of its classes are JUCE's, unchanged.
#include "targets/vst3/FlushPlayingComponent.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <atomic>
#include <cstring>
#include <mutex>

// This must keep the C linkage and calling convention of the renamed definition, or the link
// fails. The rename leaves the name GetPluginFactory free for the export below.
extern "C" Steinberg::IPluginFactory* PLUGIN_API juceGetPluginFactory();

namespace vyra::vst3
{
namespace
{
using namespace Steinberg;

// Only createInstance changes what JUCE's factory does; the class queries are forwarded. The front
// derives from the newest factory interface, so one pointer serves callers of all three.
class FactoryFront final : public IPluginFactory3
{
public:
    // Dereferences the factory at once, so it must not be null. The references gained by the two
    // queries are kept for good, and a pointer stays null when JUCE's factory lacks that
    // interface.
    explicit FactoryFront (IPluginFactory* juceFactory) : factory (juceFactory)
    {
        void* found = nullptr;
        if (factory->queryInterface (IPluginFactory2::iid, &found) == kResultOk)
            factory2 = static_cast<IPluginFactory2*> (found);
        found = nullptr;
        if (factory->queryInterface (IPluginFactory3::iid, &found) == kResultOk)
            factory3 = static_cast<IPluginFactory3*> (found);
    }

    tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override
    {
        if (obj == nullptr)
            return kInvalidArgument;
        // The newer interfaces are offered only if JUCE's factory has them, so a host falls back
        // to the older calls just as it would without the front.
        if (FUnknownPrivate::iidEqual (asked, FUnknown::iid) || FUnknownPrivate::iidEqual (asked, IPluginFactory::iid)
            || (factory2 != nullptr && FUnknownPrivate::iidEqual (asked, IPluginFactory2::iid))
            || (factory3 != nullptr && FUnknownPrivate::iidEqual (asked, IPluginFactory3::iid)))
        {
            addRef();
            *obj = static_cast<IPluginFactory3*> (this);
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }

    // The front lives as long as the module, as JUCE's factory does.
    uint32 PLUGIN_API addRef() override { return ++references; }
    // At a count of one it returns one and leaves it there, so an extra release by the host can't
    // bring the count to zero.
    uint32 PLUGIN_API release() override { return references > 1 ? --references : references.load(); }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override { return factory->getFactoryInfo (info); }
    int32 PLUGIN_API countClasses() override { return factory->countClasses(); }
    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override { return factory->getClassInfo (index, info); }

    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        return factory2 != nullptr ? factory2->getClassInfo2 (index, info) : kNotImplemented;
    }

    tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
    {
        return factory3 != nullptr ? factory3->getClassInfoUnicode (index, info) : kNotImplemented;
    }

    tresult PLUGIN_API setHostContext (FUnknown* context) override
    {
        return factory3 != nullptr ? factory3->setHostContext (context) : kNotImplemented;
    }

    tresult PLUGIN_API createInstance (FIDString cid, FIDString interfaceId, void** obj) override
    {
        if (obj == nullptr || cid == nullptr || interfaceId == nullptr)
            return kInvalidArgument;
        if (! isAudioComponent (cid))
            return factory->createInstance (cid, interfaceId, obj);

        // IComponent is requested whatever the host asked for, because the front needs both audio
        // interfaces. The host's own choice is answered at the end.
        void* made = nullptr;
        if (const auto result = factory->createInstance (cid, Vst::IComponent::iid, &made); result != kResultOk || made == nullptr)
        {
            *obj = nullptr;
            // Success with a null object is reported as kResultFalse, so the host never sees
            // kResultOk without an instance.
            return result != kResultOk ? result : kResultFalse;
        }
        auto* component = static_cast<Vst::IComponent*> (made);
        made = nullptr;
        if (component->queryInterface (Vst::IAudioProcessor::iid, &made) != kResultOk || made == nullptr)
        {
            // This is the only reference held at this point, so dropping it lets the unusable
            // instance go.
            component->release();
            *obj = nullptr;
            return kResultFalse;
        }

        // The front now owns both references, so neither pointer is released here any more.
        auto* front = new FlushPlayingComponent (component, static_cast<Vst::IAudioProcessor*> (made));
        // The interface id arrives as a char pointer to raw id bytes, while queryInterface takes a
        // TUID, so the bytes are copied into one.
        TUID asked;
        std::memcpy (asked, interfaceId, sizeof (TUID));
        const auto result = front->queryInterface (asked, obj);
        // Drops the creation reference. If the query returned the front, the count went from 1 to
        // 2 and is now 1, the host's. If it failed or returned JUCE's own object, the count goes
        // from 1 to 0 and the front deletes itself.
        front->release();
        return result;
    }

private:
    // The first class whose id matches decides by its category. An entry that can't be read is
    // skipped, and an unknown id gives false, so JUCE's factory answers for it.
    bool isAudioComponent (FIDString cid)
    {
        for (int32 i = 0; i < factory->countClasses(); ++i)
        {
            PClassInfo info;
            // Ids are raw bytes that may contain zeros, so they are compared by length; the
            // category is a terminated string.
            if (factory->getClassInfo (i, &info) == kResultOk && std::memcmp (info.cid, cid, sizeof (TUID)) == 0)
                return std::strcmp (info.category, kVstAudioEffectClass) == 0;
        }
        return false;
    }

    IPluginFactory* const factory;
    IPluginFactory2* factory2 = nullptr;
    IPluginFactory3* factory3 = nullptr;
    std::atomic<uint32> references { 1 };
};
} // namespace
} // namespace vyra::vst3

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    // Made once, on the first call, around the factory JUCE makes once.
    static vyra::vst3::FactoryFront* const front = [] {
        auto* juceFactory = juceGetPluginFactory();
        // A null from JUCE is remembered too: the static is set once, so later calls would also
        // return null.
        return juceFactory != nullptr ? new vyra::vst3::FactoryFront (juceFactory) : nullptr;
    }();
    // Each returned pointer carries a reference for the caller on top of the static's own, so the
    // first call returns with a count of 2.
    if (front != nullptr)
        front->addRef();
    return front;
}
