// Fuzz target: a settings file read by TIni_Main::LoadSettings. Saving what was read back into the
// same file and reading it again must give every setting the same value: a malformed file may be
// tidied by a save, but no setting may change or go missing on the way.
#include "fuzz_support.h"

#include "settings/ini_main.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tv::fuzz::silenceMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = tv::fuzz::scratchFile("tovimarelsky.ini");
    tv::fuzz::writeInput(input, data, size);

    tv::TIni_Main first;
    first.SetFileName(input);
    first.SetAutoSave(false);
    if (!first.FileFound) tv::fuzz::fail("the settings file was not found");
    first.LoadSettings();

    if (!first.SaveSettings()) tv::fuzz::fail("saving the settings into the scratch folder failed");
    tv::TIni_Main second;
    second.SetFileName(input);
    second.SetAutoSave(false);
    second.LoadSettings();
    const int keys = static_cast<int>(tv::settingKeys().size());
    for (int i = 0; i < keys; ++i) {
        if (first.fieldText(i) != second.fieldText(i)) tv::fuzz::fail("a setting changed on its way through a save");
    }
    return 0;
}
