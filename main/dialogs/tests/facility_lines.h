#pragma once
// Lines of the search files the dialogs list, written as the engine's search
// writes them (the formats' line writers), at one position: 39 20 15 N,
// 77 45 40 W.
#include <string>
#include <string_view>

#include "crv/formats/search_lines.h"

namespace crv::main::test {

inline crv::formats::DmsPosition facilityPosition() {
    crv::formats::DmsPosition p;
    p.latDeg = 39, p.latMin = 20, p.latSec = 15;
    p.lonDeg = 77, p.lonMin = 45, p.lonSec = 40;
    return p;
}

// An FM line of "RfiSrch1.tmp": 50 kW at 500 ft, in Maryland.
inline std::string fmLine(std::string_view callSign, double frequencyMHz, std::string_view city,
                          std::string_view licence = "LIC") {
    crv::formats::FmProponentFields f;
    f.callSign = callSign;
    f.frequencyMHz = frequencyMHz;
    f.position = facilityPosition();
    f.erpKw = 50;
    f.antennaElevationFt = 500;
    f.city = city;
    f.state = "MD";
    f.licenceStatus = licence;
    return crv::formats::writeFmProponentLine(f);
}

// A facility line of a navaid search file: course 282, 50 W, a 25 nmi
// service volume of the type given, in Virginia, with a localizer's antenna
// description that starts "17 TRAVELING WAVE 6".
inline std::string navLine(std::string_view identifier, double frequencyMHz, int serviceVolumeType,
                           std::string_view name) {
    crv::formats::NavaidSearchFields f;
    f.identifier = identifier;
    f.frequencyMHz = frequencyMHz;
    f.position = facilityPosition();
    f.course = 282;
    f.siteElevationFt = 500;
    f.runwayLengthFt = 15000;
    f.power = 50;
    f.serviceVolumeType = serviceVolumeType;
    f.radiusNmi = 25;
    f.name = name;
    f.state = "VA";
    f.descriptive1 = "17";
    f.descriptive2 = "TRAVELING";
    f.descriptive3 = "WAVE 6";
    return crv::formats::writeNavaidSearchLine(f);
}

}  // namespace crv::main::test
