#pragma once
// What a printed PDF holds, read with the poppler tools (pdfinfo,
// pdftotext), for tests of printing to a file.
#include <QString>

namespace crv::testing {

// The number of pages of the PDF; -1 when it cannot be read.
int pdfPages(const QString& path);

// The text of page PAGE (from 1) of the PDF, laid out as on the page, or of
// every page when PAGE is 0; empty when it cannot be read.
QString pdfText(const QString& path, int page = 0);

}  // namespace crv::testing
