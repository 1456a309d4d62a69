// Reads the bundle's plug-in factory directly through the VST3 interfaces, as a host's
// scanner does, and checks the vendor and class records the instrument publishes.
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

#include "VyraVersion.h"

#include <cstring>

namespace
{
juce::File sharedObject()
{
    const juce::File bundle (VYRA_VST3_BUNDLE);
    // The binary carries the bundle's name without its extension: a bundle `Name.vst3` gives
    // `Contents/x86_64-linux/Name.so`.
    return bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
}

// A class id as the VST3 SDK lays it out on Linux: four big-endian 32-bit words.
std::array<char, 16> classId (juce::uint32 a, juce::uint32 b, juce::uint32 c, juce::uint32 d)
{
    std::array<char, 16> id {};
    const juce::uint32 words[] { a, b, c, d };
    // Shifts of 24, 16, 8 and 0 take each word's highest byte first, so 0xABCDEF01 is stored as AB
    // CD EF 01 whatever the machine's own byte order.
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i)
            id[(size_t) (w * 4 + i)] = (char) ((words[w] >> (24 - 8 * i)) & 0xff);
    return id;
}

constexpr juce::uint32 fourCC (const char* s)
{
    // The first character lands in the top byte: "OmBl" becomes 0x4F6D426C. The cast to unsigned
    // char stops a character above 0x7f from sign-extending over the others. `s` needs at least
    // four characters.
    return ((juce::uint32) (unsigned char) s[0] << 24) | ((juce::uint32) (unsigned char) s[1] << 16)
           | ((juce::uint32) (unsigned char) s[2] << 8) | (juce::uint32) (unsigned char) s[3];
}
} // namespace

TEST (Vst3Factory, PublishesVendorAndBothClasses)
{
    juce::DynamicLibrary lib;
    ASSERT_TRUE (lib.open (sharedObject().getFullPathName())) << sharedObject().getFullPathName();

    // Linux modules export ModuleEntry/ModuleExit where Windows ones export InitDll/ExitDll.
    using EntryFn = bool (*) (void*);
    using ExitFn = bool (*)();
    auto entry = (EntryFn) lib.getFunction ("ModuleEntry");
    auto exitFn = (ExitFn) lib.getFunction ("ModuleExit");
    ASSERT_NE (entry, nullptr);
    ASSERT_NE (exitFn, nullptr);
    // The module has to be entered before its factory is requested, and each successful entry is
    // paired with the exit at the end of the test.
    ASSERT_TRUE (entry (nullptr));

    using FactoryFn = Steinberg::IPluginFactory* (*) ();
    auto getFactory = (FactoryFn) lib.getFunction ("GetPluginFactory");
    ASSERT_NE (getFactory, nullptr);
    auto* factory = getFactory();
    ASSERT_NE (factory, nullptr);

    Steinberg::PFactoryInfo info;
    ASSERT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);
    EXPECT_STREQ (info.vendor, "Ombrell");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_TRUE ((info.flags & Steinberg::PFactoryInfo::kUnicode) != 0);

    Steinberg::IPluginFactory2* factory2 = nullptr;
    // A successful query adds a reference of its own, so `factory2` is released separately from
    // `factory`.
    ASSERT_EQ (factory->queryInterface (Steinberg::IPluginFactory2::iid, (void**) &factory2), Steinberg::kResultOk);
    ASSERT_NE (factory2, nullptr);

    ASSERT_EQ (factory2->countClasses(), 2);
    // The two ids differ only in their second word, so the comparison below has to cover all 16
    // bytes.
    const auto component = classId (0xABCDEF01, 0x9182FAEB, fourCC ("OmBl"), fourCC ("VyrQ"));
    const auto controller = classId (0xABCDEF01, 0x1234ABCD, fourCC ("OmBl"), fourCC ("VyrQ"));

    // With exactly two classes, both flags can end up true only if each id appears once; a
    // repeated or unknown id leaves one of them false.
    bool sawComponent = false, sawController = false;
    for (int i = 0; i < 2; ++i)
    {
        Steinberg::PClassInfo2 c;
        ASSERT_EQ (factory2->getClassInfo2 (i, &c), Steinberg::kResultOk);
        EXPECT_STREQ (c.name, "VYRA CORVESSA");
        EXPECT_STREQ (c.version, vyra::productVersion);
        EXPECT_EQ (c.cardinality, Steinberg::PClassInfo::kManyInstances);

        // Compared as raw memory because an id may contain zero bytes, where a string comparison
        // would stop early.
        if (std::memcmp (c.cid, component.data(), 16) == 0)
        {
            sawComponent = true;
            EXPECT_STREQ (c.category, "Audio Module Class");
            EXPECT_STREQ (c.subCategories, "Instrument|Synth");
            EXPECT_TRUE ((c.classFlags & (1u << 1)) != 0); // Vst::kSimpleModeSupported
        }
        else if (std::memcmp (c.cid, controller.data(), 16) == 0)
        {
            sawController = true;
            EXPECT_STREQ (c.category, "Component Controller Class");
        }
    }
    EXPECT_TRUE (sawComponent);
    EXPECT_TRUE (sawController);

    // Both references go before the module exit, since the factory's code and data live in the
    // module. `lib` closes the library only when it leaves scope, after that exit.
    factory2->release();
    factory->release();
    EXPECT_TRUE (exitFn());
}
