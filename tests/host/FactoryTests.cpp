/*
 * Loads the built VST3 module directly through its exported entry points and checks what its
 * factory reports against expectedClasses and the bundle's moduleinfo.json, then checks what
 * JUCE's VST3 format reads when it scans and instantiates the bundle. Vst3Module owns the library
 * handle and the factory pointer: its constructor calls ModuleEntry before GetPluginFactory, and
 * leave() releases the factory before calling ModuleExit. The class tests walk the factory's
 * classes by index and compare each with the table row of the same index, so the table's order
 * must match the factory's.
 */
#include "PluginHost.h"
#include "Vst3Interfaces.h"

#include <gtest/gtest.h>

#include <regex>

using namespace Steinberg;

namespace
{

// The module opened the way a VST3 host on Linux opens it: dlopen, ModuleEntry, GetPluginFactory.
class Vst3Module final
{
public:
    // On any failure (library not opened, a symbol missing, ModuleEntry returning false) the
    // constructor returns early with factory null and entered false, so a test sees the failure
    // through factory and leave() calls no ModuleExit.
    Vst3Module()
    {
        if (! library.open (solvar::host::moduleFile().getFullPathName()))
            return;

        using EntryFunction = bool (*) (void*);
        using FactoryFunction = IPluginFactory* (*) ();

        auto entry = reinterpret_cast<EntryFunction> (library.getFunction ("ModuleEntry"));
        exit = reinterpret_cast<bool (*)()> (library.getFunction ("ModuleExit"));
        auto getFactory = reinterpret_cast<FactoryFunction> (library.getFunction ("GetPluginFactory"));

        // ModuleEntry receives the native library handle, and GetPluginFactory is called only
        // after it reports success.
        if (entry == nullptr || exit == nullptr || getFactory == nullptr || ! entry (library.getNativeHandle()))
            return;

        // Marks that a ModuleExit is owed; leave() reads it.
        entered = true;
        factory = getFactory();
    }

    // leave() clears factory and entered, so a module already left by a test is neither released
    // nor exited a second time here.
    ~Vst3Module() { leave(); }

    /** Releases the factory and calls ModuleExit; returns what ModuleExit reported. */
    bool leave()
    {
        // The factory is released while the module is still entered, before ModuleExit runs.
        if (factory != nullptr)
            factory->release();

        factory = nullptr;
        // The && short-circuits, so ModuleExit runs only after a successful ModuleEntry; otherwise
        // the result is false.
        const auto result = entered && exit();
        entered = false;
        return result;
    }

    IPluginFactory* factory = nullptr;

private:
    juce::DynamicLibrary library;
    bool (*exit)() = nullptr;
    bool entered = false;

    JUCE_DECLARE_NON_COPYABLE (Vst3Module)
};

// Asks the factory for a newer factory interface by its IID; by the FUnknown convention a returned
// pointer carries a reference, which the caller releases, as the class test does at its end.
template <typename Interface>
Interface* queryFactory (IPluginFactory& factory)
{
    void* result = nullptr;
    return factory.queryInterface (Interface::iid, &result) == kResultOk ? static_cast<Interface*> (result) : nullptr;
}

// Formats the 16 bytes of a class ID as 32 uppercase hex digits with no separators, the form of
// the cid strings below and of the CID entries in moduleinfo.json.
juce::String hexOf (const TUID cid) { return juce::String::toHexString (cid, 16, 0).toUpperCase(); }

// Vst::TChar text is UTF-16; the pointer is reinterpreted as JUCE's UTF-16 code unit type and read
// up to its terminating zero.
juce::String fromUtf16 (const Vst::TChar* text)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

struct ExpectedClass
{
    const char* category;
    const char* cid; // JUCE's fixed words for the class, then "Qvrx", then "Qslv"
    // Empty for the compatibility class, which has no subcategory.
    const char* subCategories;
};

// The product's two classes, then the compatibility class that JUCE's VST3 client always adds.
constexpr ExpectedClass expectedClasses[] {
    { "Audio Module Class",
      "ABCDEF019182FAEB"
      "51767278"
      "51736C76",
      "Fx" },
    { "Component Controller Class",
      "ABCDEF011234ABCD"
      "51767278"
      "51736C76",
      "Fx" },
    { "Plugin Compatibility Class",
      "ABCDEF01C0DEF00D"
      "51767278"
      "51736C76",
      "" },
};

} // namespace

// On Linux the module's entry points are ModuleEntry and ModuleExit (InitDll and ExitDll on
// Windows): both report success, also when a host enters the module a second time.
TEST (Factory, ModuleEntryAndExitReportSuccess)
{
    // The second ModuleEntry runs while the first module is still entered, and the two are then
    // left in reverse order.
    Vst3Module first, second;
    ASSERT_NE (first.factory, nullptr);
    ASSERT_NE (second.factory, nullptr);
    EXPECT_TRUE (second.leave());
    EXPECT_TRUE (first.leave());
}

TEST (Factory, ReportsTheVendorWithEmptyUrlAndEmailAndUnicodeClasses)
{
    Vst3Module module;
    // On failure the message shows which library path was tried.
    ASSERT_NE (module.factory, nullptr) << solvar::host::moduleFile().getFullPathName();

    PFactoryInfo info {};
    ASSERT_EQ (module.factory->getFactoryInfo (&info), kResultOk);
    EXPECT_STREQ (info.vendor, "Quorvex");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    // Equality, not a bit test: kUnicode must be the only flag set.
    EXPECT_EQ (info.flags, PFactoryInfo::kUnicode);
}

TEST (Factory, DeclaresTheEffectAndItsControllerBesideJucesCompatibilityClass)
{
    Vst3Module module;
    ASSERT_NE (module.factory, nullptr);

    auto* factory2 = queryFactory<IPluginFactory2> (*module.factory);
    auto* factory3 = queryFactory<IPluginFactory3> (*module.factory);
    ASSERT_NE (factory2, nullptr);
    ASSERT_NE (factory3, nullptr);

    // The count must match the table exactly, so the loop below covers every row and no more.
    ASSERT_EQ (module.factory->countClasses(), (int32) std::size (expectedClasses));

    for (int32 i = 0; i < module.factory->countClasses(); ++i)
    {
        const auto& expected = expectedClasses[i];
        // Labels any failure in this iteration with the class it concerns.
        SCOPED_TRACE (expected.category);

        PClassInfo info {};
        ASSERT_EQ (module.factory->getClassInfo (i, &info), kResultOk);
        EXPECT_STREQ (info.category, expected.category);
        EXPECT_STREQ (info.name, "Solvar");
        EXPECT_EQ (info.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ (hexOf (info.cid), expected.cid);

        // PClassInfo2 adds vendor, version, subcategories, class flags and SDK version to the
        // basic info.
        PClassInfo2 info2 {};
        ASSERT_EQ (factory2->getClassInfo2 (i, &info2), kResultOk);
        EXPECT_STREQ (info2.category, expected.category);
        EXPECT_STREQ (info2.name, "Solvar");
        EXPECT_STREQ (info2.vendor, "Quorvex");
        EXPECT_STREQ (info2.version, "1.0.0");
        EXPECT_STREQ (info2.subCategories, expected.subCategories);
        EXPECT_EQ (info2.classFlags, 0u);
        EXPECT_EQ (info2.cardinality, PClassInfo::kManyInstances);
        // The framework bundles VST3 SDK 3.7.12 and reports that version.
        EXPECT_STREQ (info2.sdkVersion, "VST 3.7.12");

        // In the Unicode info, name, vendor, version and SDK version are UTF-16 and need
        // converting, while category and subcategories stay 8-bit strings.
        PClassInfoW infoW {};
        ASSERT_EQ (factory3->getClassInfoUnicode (i, &infoW), kResultOk);
        EXPECT_STREQ (infoW.category, expected.category);
        EXPECT_EQ (fromUtf16 (infoW.name), "Solvar");
        EXPECT_EQ (fromUtf16 (infoW.vendor), "Quorvex");
        EXPECT_EQ (fromUtf16 (infoW.version), "1.0.0");
        EXPECT_EQ (fromUtf16 (infoW.sdkVersion), "VST 3.7.12");
        EXPECT_STREQ (infoW.subCategories, expected.subCategories);
        EXPECT_EQ (infoW.classFlags, 0u);
        EXPECT_EQ (hexOf (infoW.cid), expected.cid);
    }

    factory3->release();
    factory2->release();
}

TEST (Factory, ModuleInfoJsonAgreesWithTheFactory)
{
    auto text = solvar::host::bundleFile().getChildFile ("Contents/Resources/moduleinfo.json").loadFileAsString();
    ASSERT_TRUE (text.isNotEmpty());

    // The SDK's writer leaves a comma before every closing bracket, which strict JSON forbids.
    text = std::regex_replace (text.toStdString(), std::regex (",(\\s*[\\]}])"), "$1");
    // The regex drops the comma and keeps the whitespace and bracket it captured; for example
    // "Fx",\n] becomes "Fx"\n].
    const auto json = juce::JSON::parse (text);
    ASSERT_TRUE (json.isObject());

    EXPECT_EQ (json["Name"].toString(), "Solvar");
    EXPECT_EQ (json["Version"].toString(), "1.0.0");
    EXPECT_EQ (json["Factory Info"]["Vendor"].toString(), "Quorvex");
    EXPECT_EQ (json["Factory Info"]["URL"].toString(), "");
    EXPECT_EQ (json["Factory Info"]["E-Mail"].toString(), "");
    // Flags is an object whose Unicode entry must read as true.
    EXPECT_TRUE ((bool) json["Factory Info"]["Flags"]["Unicode"]);

    const auto* classes = json["Classes"].getArray();
    ASSERT_NE (classes, nullptr);
    // The JSON lists the same classes as the factory, in the same order as the table.
    ASSERT_EQ (classes->size(), (int) std::size (expectedClasses));

    for (int i = 0; i < classes->size(); ++i)
    {
        const auto& entry = classes->getReference (i);
        EXPECT_EQ (entry["Category"].toString(), expectedClasses[i].category);
        // The CID text must match the table verbatim, uppercase and without separators.
        EXPECT_EQ (entry["CID"].toString(), expectedClasses[i].cid);
        EXPECT_EQ (entry["Name"].toString(), "Solvar");
        EXPECT_EQ (entry["Vendor"].toString(), "Quorvex");
        EXPECT_EQ (entry["Version"].toString(), "1.0.0");
        EXPECT_EQ ((int) entry["Class Flags"], 0);
    }
}

TEST (Factory, JuceScansOneEffectNamedSolvarByQuorvex)
{
    // Comes from a single scan of the bundle shared by all tests.
    const auto& description = solvar::host::pluginDescription();

    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_EQ (description.name, "Solvar");
    EXPECT_EQ (description.manufacturerName, "Quorvex");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Fx");
    EXPECT_FALSE (description.isInstrument);

    // JUCE reads the description from moduleinfo.json; the buses come from an instance.
    auto instance = solvar::host::createInstance();
    ASSERT_NE (instance, nullptr);
    // Exactly one input bus and one output bus, each a stereo main bus.
    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (instance->getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getLatencySamples(), 0);
    EXPECT_EQ (instance->getTailLengthSeconds(), 0.0);
}
