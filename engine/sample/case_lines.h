#pragma once
// Case data files in the current layout, shared by the sample workspace and
// the benchmark's stress case: the navaid line with the checked mark, the
// RF-source lines, the options line, the case line and the option texts, each
// rendered by the case file unit's writers; the unit puts the file together
// and writes it (crv/formats/case_data_file.h).
#include <string>
#include <vector>

#include "crv/formats/case_data_file.h"

namespace crv::sample {

struct NavaidLine {
    std::string ident;
    int headingDeg;
    double mhz;
    double lat, lon;
    int elevationFt, runwayFt, power, arrayType, svType, radiusNmi, heightFt;
};

struct Source {
    std::string call;
    double mhz;
    double lat, lon;
    double erpKw;
    int elevationFt, element, pattern, rotation, status;
    std::string licence;
};

struct Options {
    int grid, intermod, rejection, criteria, cutoff, style, altitudeFt, angleDeg, horIncFt, vrtIncFt;
};

std::string navaidLine(const NavaidLine& n);
std::string sourceLine(const Source& s);
std::string optionsLine(const Options& o);
std::string caseLine(const std::string& name, const std::string& site, int radiusNmi);
crv::formats::CaseFileContent caseFile(const NavaidLine& nav, const std::vector<Source>& sources, const Options& o,
                                       const std::string& name, const std::string& site,
                                       const std::vector<std::string>& texts);
// Writes the case with the unit's writer; false (and why, on standard error)
// when it cannot.
bool writeCase(const std::string& path, const crv::formats::CaseFileContent& content);

}  // namespace crv::sample
