#pragma once
// The names of the files a simulation run writes into its run folder, and
// the one test of whether a name is one of them. The engine builds its
// result names here; the run's clean-up of an earlier run's results removes
// exactly these names, so a file of the user's beside a case (notes, figures,
// a text or plot of another program) stays whatever its extension.
//
// Interference plot files name each station by its ordinal among the case's
// RF-source lines, as two base-36 digits ("0"-"9", "A"-"Z"; value = first x
// 36 + second): ordinal 5 is "05", 36 is "10", 40 is "14". The case reader
// refuses ordinals above 1295 ("ZZ").
//   CC____A2.plt  CC____B2.plt  CC__A2B2.plt   one station (A2/B2)
//   CC_DD___.plt                               two-signal B1
//   CC_DD_EE.plt                               three-signal B1
#include <string>
#include <string_view>
#include <vector>

namespace crv::formats {

// The case copy the engine reads: the run's input, not one of its results.
inline constexpr const char* kCaseCopyName = "Rfi.plt";

inline constexpr const char* kReportName = "Rfi.txt";
// A ground report some runs leave; every run of the programs removes it.
inline constexpr const char* kGroundReportName = "RfiG.txt";
inline constexpr const char* kReceiverPointFileName = "Rcvr_Loc.plx";
// The same grid at 8 times the horizontal spacing (coarse-grid prescreening).
inline constexpr const char* kCoarsePointFileName = "Rcvr8Loc.plx";

// Debugging files of the debugging output style.
inline constexpr const char* kA2B2DebugName = "A2B2.dbg";
inline constexpr const char* kB1TwoSignalDebugName = "B1_2Sig.dbg";
inline constexpr const char* kB1ThreeSignalDebugName = "B1_3Sig.dbg";

// The code's number; 0 when any character is not a digit or a letter (either
// case), or when the code is too long for a 16-bit value.
int DecodeBase36(std::string_view code);
// Two base-36 digits, upper case, for 0 to 1295; "" outside that range.
std::string EncodeBase36(int value);

// The two digits of a station ordinal; std::out_of_range past 0..1295.
std::string base36Ordinal(int ordinal);

// 12-character names of the interference plot files.
std::string a2PlotName(int ordinal, bool combinedAB);                         // "05____A2.plt" or "05__A2B2.plt"
std::string b2PlotName(int ordinal);                                          // "05____B2.plt"
std::string b1TwoSignalPlotName(int ordinal1, int ordinal2);                  // "05_14___.plt"
std::string b1ThreeSignalPlotName(int ordinal1, int ordinal2, int ordinal3);  // "05_14_1Z.plt"

// Pattern plot files (".ptx") of the antennas a case uses.
std::string fmHorizontalPatternPlotName(int pattern);  // user pattern 1..25: "FmHorU07.ptx"
std::string fmElementPatternPlotName(int element);     // element type 0..57: "FmVrt03.ptx"
std::string fmUserVerticalPatternPlotName(int n);      // user pattern 1..6: "FmVrtU2.ptx"
std::string localizerPatternPlotName(int arrayType);   // array type: "LocHor12.ptx"
inline constexpr const char* kUserLocalizerPatternPlotName = "LocHorU.ptx";

// An interference plot's name as the file browser reads it, to describe the
// plot by its stations: letter case aside, the extension ".plt", "_" third,
// the kind from the text in the name ("A2B2", "A2.", "B2.", "A1.": one
// station, the two digits first; otherwise "B1", "_" sixth, a second station
// in characters 4-5 and, unless characters 7-8 are "__", a third in 7-8). A
// name that is none, or whose code decodes below 1, gives no stations. It
// reads names the run would not write too ("0a____a2.PLT", an "A1." plot
// of earlier versions): a user's copy of a plot is described all the same.
struct ResultPlotName {
    std::string kind;           // "A2B2", "A2", "B2", "A1" or "B1"; "" with no stations
    std::vector<int> stations;  // 1 to 3 ordinals, each from 1 to 1295
};
ResultPlotName readResultPlotName(std::string_view name);

// Whether NAME is spelt as a run writes one of its results: the report, the
// ground report, the receiver-point files, an interference plot, a pattern
// plot or a debugging file, letter case and all. The case copy, the run mark
// and the search files are none of them.
bool isRunResultName(std::string_view name);

}  // namespace crv::formats
