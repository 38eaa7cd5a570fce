/*
 * Holds the fixed texts and edit lists that the B1 checks hand to the edit-list writer, one
 * specialization for each signal count, with the same member names in both. Code generic over the
 * signal count N picks its texts through B1Texts<N>. Each value-carrying layout matches its
 * caption. The 2-signal debug block has 14 values and 10 logicals. The 3-signal block has 18
 * values and 13 logicals. Leading slashes in a layout end a record, so "(/,/,1X,...)" writes two
 * empty lines before its text.
 */
#pragma once
// The report's texts and layouts of the B1 intermodulation checks: the
// Fortran-style edit descriptors the report, debugging file and plot titles
// are written with, for the two- and the three-signal check.
#include <cstddef>

#include "crv/formats/result_names.h"
#include "imod_lists.h"

namespace crv::engine::b1 {

// The texts and layouts that differ between the two- and three-signal checks.
template <std::size_t N>
struct B1Texts;

// Texts for the two-signal check: each row carries two signals of F6.2 frequency, I4 ID and A7
// call sign, 20 columns each after a 1X lead.
template <>
struct B1Texts<2> {
    // The routine name is blank-padded to 15 characters, the same width as the three-signal one.
    static constexpr const char* routine = "B1_2Sig        ";
    static constexpr const char* listName = kImod2ListName;
    static constexpr const char* debugName = crv::formats::kB1TwoSignalDebugName;
    static constexpr const char* noList =
        "(/,/,1X,'There are no 2-signal intermodulation ','combinations for this data file.')";
    static constexpr const char* heading = "(/,1X,'Evaluation of 2-signal intermodulation interference')";
    static constexpr const char* summaryHeading = "(/,1X,'2-signal intermodulation summary for above data:',/)";
    static constexpr const char* caption1 = "(1X,'Freq1   ID   Call   Freq2   ID   Call    ','IMod  Offset   #Pts')";
    static constexpr const char* caption2 = "(1X,' MHz                 MHz                 ',' MHz    kHz')";
    // In a row the columns run 1X, 2 x 20 signal columns, F7.3 to column 48, 2X, I3 to 53, 2X, and
    // the I6 point count in columns 56-61.
    static constexpr const char* row = "(1X,2(F6.2,1X,I4,1X,A7,1X),F7.3,2X,I3,2X,I6)";
    // Same row with 1X before the count: I6 takes columns 55-60 and the A1 mark lands in column
    // 61.
    static constexpr const char* splitRow = "(1X,2(F6.2,1X,I4,1X,A7,1X),F7.3,2X,I3,1X,I6,A1)";
    // A follow-up line for a split row: 54X puts its I6 in columns 55-60 and its mark in 61, under
    // the split row's count and mark.
    static constexpr const char* splitRest = "(54X,I6,A1)";
    static constexpr const char* debugCaption =
        "(5X,'DISRX  ',8X,'RAD    ',8X,'RXELEV ',8X,'NAVDBM ',8X,'PDBM(1)',/,"
        "6X,'PDBM(2)',8X,'SIG2   ',8X,'B1TH2  ',8X,'REJ(1) ',8X,'REJ(2) ',/,"
        "7X,'TL(1)  ',8X,'TL(2)  ',8X,'PCUT(1)',8X,'PCUT(2)',/,"
        "8X,'VALID/SOME2F/TRGFLG',2X,'2 X (ABFLG/CUTFLG/SITFLG)',2X,'FAIL2F')";
    // 5 + 5 + 4 values, one E14.4 per name in the three value lines of debugCaption, each line
    // indented one column more than the last.
    static constexpr const char* debugValues = "(1X,5(E14.4,1X),/,2X,5(E14.4,1X),/,3X,4(E14.4,1X))";
    // Ten logicals: VALID/SOME2F/TRGFLG, then one ABFLG/CUTFLG/SITFLG triple per signal, then
    // FAIL2F alone.
    static constexpr const char* debugFlags = "(8X,3(3L1,2X),L1,/)";
    // Seven E14.4 values to a debugging-file line.
    static constexpr const char* debugFileLine = "(1X,7(E14.4,1X))";
    static constexpr const char* noInterference = "(1X,'No 2-signal intermodulation interference found.')";
    static constexpr const char* noteMasked =
        "(/,1X,'Note:  Some 2-signal points masked ','by adjacent-channel / overload interference.')";
    static constexpr const char* noteSight = "(/,1X,'Note:  Some 2-signal points beyond ','line-of-site distance.')";
    static constexpr const char* noteCutoff = "(/,1X,'Note:  Some 2-signal points below ','cutoff level.')";
    static constexpr const char* noteTrigger = "(/,1X,'Note:  Some 2-signal points below ','trigger level.')";
    // Takes a text and an I3 number for each of the two signals.
    static constexpr const char* title1 = "('Intermodulation (B1) plot:  ',A,' (',I3,') & ',A,' (',I3,')')";
    static constexpr const char* title2 = "('Frequencies:',2(2X,A,' = ',F7.3,' MHz'))";
};

// Texts for the three-signal check: three signal blocks of 20 columns, so every column after them
// moves 20 to the right.
template <>
struct B1Texts<3> {
    static constexpr const char* routine = "B1_3Sig        ";
    static constexpr const char* listName = kImod3ListName;
    static constexpr const char* debugName = crv::formats::kB1ThreeSignalDebugName;
    static constexpr const char* noList =
        "(/,/,/,1X,'There are no 3-signal intermodulation ','combinations for this data file.')";
    static constexpr const char* heading = "(/,/,1X,'Evaluation of 3-signal intermodulation interference')";
    static constexpr const char* summaryHeading = "(/,1X,'3-signal intermodulation summary for above data:',/)";
    static constexpr const char* caption1 =
        "(1X,'Freq1   ID   Call   Freq2   ID   Call   ','Freq3   ID   Call    IMod  Offset   #Pts')";
    static constexpr const char* caption2 =
        "(1X,' MHz                 MHz                ',' MHz                  MHz    kHz')";
    static constexpr const char* row = "(1X,3(F6.2,1X,I4,1X,A7,1X),F7.3,2X,I3,2X,I6)";
    // Count I6 in columns 75-80 and mark A1 in column 81, matching splitRest's 74X below.
    static constexpr const char* splitRow = "(1X,3(F6.2,1X,I4,1X,A7,1X),F7.3,2X,I3,1X,I6,A1)";
    static constexpr const char* splitRest = "(74X,I6,A1)";
    static constexpr const char* debugCaption =
        "(5X,'DISRX  ',8X,'RAD    ',8X,'RXELEV ',8X,'NAVDBM ',8X,'PDBM(1)',/,"
        "6X,'PDBM(2)',8X,'PDBM(3)',8X,'SIG3   ',8X,'B1TH3  ',8X,'REJ(1) ',/,"
        "7X,'REJ(2) ',8X,'REJ(3) ',8X,'TL(1)  ',8X,'TL(2)  ',8X,'TL(3)  ',/,"
        "8X,'PCUT(1)',8X,'PCUT(2)',8X,'PCUT(3)',/,"
        "9X,'VALID/SOME3F/TRGFLG',2X,'3 X (ABFLG/CUTFLG/SITFLG)',2X,'FAIL3F')";
    // 5 + 5 + 5 + 3 values, matching the four value lines of debugCaption.
    static constexpr const char* debugValues = "(1X,5(E14.4,1X),/,2X,5(E14.4,1X),/,3X,5(E14.4,1X),/,4X,3(E14.4,1X))";
    // Thirteen logicals: three leading flags, three triples of per-signal flags, and FAIL3F.
    static constexpr const char* debugFlags = "(9X,4(3L1,2X),L1,/)";
    static constexpr const char* debugFileLine = "(1X,8(E14.4,1X))";
    static constexpr const char* noInterference = "(1X,'No 3-signal intermodulation interference found.')";
    static constexpr const char* noteMasked =
        "(/,1X,'Note:  Some 3-signal points masked ','by adjacent-channel / overload interference.')";
    static constexpr const char* noteSight = "(/,1X,'Note:  Some 3-signal points beyond ','line-of-site distance.')";
    static constexpr const char* noteCutoff = "(/,1X,'Note:  Some 3-signal points below ','cutoff level.')";
    static constexpr const char* noteTrigger = "(/,1X,'Note:  Some 3-signal points below ','trigger level.')";
    static constexpr const char* title1 = "('Intermod (B1) plot:  ',2(A,' (',I3,'), '),'& ',A,' (',I3,')')";
    // Unlike the two-signal title, ' MHz' follows all three frequencies once, not each one.
    static constexpr const char* title2 = "('Frequencies:',3(2X,A,' = ',F7.3),' MHz')";
};

}  // namespace crv::engine::b1
