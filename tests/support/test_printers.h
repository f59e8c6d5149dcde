// The two IPP printers the printing tests use, a PostScript one and a raster one, and the spooler
// configured to reach exactly them as destinations (the system's left out).
#pragma once

#include <string>

#include "platform/spl/spl.h"
#include "tests/support/ipp_printer.h"

namespace testsupport {

struct TestPrinters {
    IppPrinter postScript{"tintora-postscript", "application/postscript,image/pwg-raster"};
    IppPrinter raster{"tintora-raster", "image/pwg-raster"};

    bool ok() const { return postScript.ok() && raster.ok(); }
    void Configure() const {
        platform::SpoolerConfiguration configuration;
        configuration.systemDestinations = false;
        configuration.printers = {{postScript.name(), postScript.uri()}, {raster.name(), raster.uri()}};
        platform::ConfigureSpooler(configuration);
    }
};

}  // namespace testsupport
