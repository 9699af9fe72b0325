// The libFuzzer binary of one target (AERIS_FUZZ_TARGET names its entry point).
#include "u_fuzztargets.h"

#include <QCoreApplication>
#include <QLocale>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt wants its application object for the text codecs and the temporary folders.
    static QCoreApplication* app = new QCoreApplication(*argc, *argv);
    (void)app;
    QLocale::setDefault(QLocale::c());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    aeris::fuzz::AERIS_FUZZ_TARGET(data, size);
    return 0;
}
