// A database that ends in an incomplete record has lost a facility to every
// search of it: each search says so once, in one "Warning" box naming every
// such database it searched and the bytes left over. A last record without
// its CR LF, or an end-of-file mark after the records, loses nothing.
#include <gtest/gtest.h>

#include "records.h"
#include "run_test_support.h"

using namespace crv::main::run;
using namespace crv::main::run::test;
using crv::binding::FakeEngine;
using crv::binding::Progress;
using crv::binding::SearchParams;

namespace {

// Five records of the database's length, each ended by CR LF, ending as
// `ending` says.
std::string database(int dataLength, const std::string& ending) {
    // Each record is dataLength bytes of one letter (A to E) plus CR LF, so dataLength + 2 bytes.
    // "cut by 3" drops the CR LF and one data byte, leaving dataLength - 1 bytes of a last record
    // (108 for 109). "no CR LF" drops only the terminator, "mark" appends the 0x1A byte, and any
    // other ending, such as "whole", returns all five records.
    std::string bytes;
    for (int i = 0; i < 5; ++i) bytes += std::string(static_cast<std::size_t>(dataLength), 'A' + i) + "\r\n";
    if (ending == "cut by 3") return bytes.substr(0, bytes.size() - 3);
    if (ending == "cut by 40") return bytes.substr(0, bytes.size() - 40);
    if (ending == "no CR LF") return bytes.substr(0, bytes.size() - 2);
    if (ending == "mark") return bytes + "\x1a";
    if (ending == "no CR LF, mark") return bytes.substr(0, bytes.size() - 2) + "\x1a";
    return bytes;
}

// Each search appends one line per database to both result files.
FakeEngine::SearchScript oneHitEach(Workspace& w, const std::string& line) {
    // The workspace is captured by reference, so it must outlive the engine that runs the script.
    // Each call appends the whole line to RfiSrch1.tmp and its first 40 characters to
    // RfiSrch2.tmp, and reports one hit, so every search has something to count.
    return [&w, line](std::int16_t, const SearchParams&, const Progress&, std::int16_t& status, std::int16_t& count) {
        std::ofstream(w.temp("RfiSrch1.tmp"), std::ios::binary | std::ios::app) << line << "\r\n";
        std::ofstream(w.temp("RfiSrch2.tmp"), std::ios::binary | std::ios::app) << line.substr(0, 40) << "\r\n";
        status = 0;
        count = 1;
    };
}

// A search that ends with `status` and finds nothing.
FakeEngine::SearchScript answering(std::int16_t searchStatus) {
    return
        [searchStatus](std::int16_t, const SearchParams&, const Progress&, std::int16_t& status, std::int16_t& hits) {
            // Only the status is scripted; no result file is written.
            status = searchStatus;
            hits = 0;
        };
}

// The expected warning paragraph for one cut database: "\r" separates its lines, and the
// paragraphs of several databases are joined by "\r\r".
std::string paragraph(const std::string& label, const std::string& path, long bytes) {
    return " The " + label + " database file \r " + path + " \r ends in an incomplete record (" +
           std::to_string(bytes) + " bytes left over), \r which was not searched. ";
}

}  // namespace

TEST(IncompleteRecords, OneWarningPerSearchNamingEachCutDatabase) {
    // Each case gives the ending of the FM (109-byte records), navaid (135) and COM (140)
    // databases; the second case cuts nothing, so it must produce no message at all.
    struct Case {
        const char* fm;
        const char* navaids;
        const char* com;
    } cases[] = {
        {"whole", "whole", "whole"},
        {"no CR LF", "mark", "no CR LF, mark"},
        {"cut by 3", "whole", "cut by 40"},
        {"cut by 40", "cut by 3", "mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fm) + " / " + c.navaids + " / " + c.com);
        auto lost = [](const char* ending, int length) -> long {
            const std::string e = ending;
            // Bytes left over are the record length plus CR LF minus the bytes cut: "cut by 40" on
            // the 135-byte navaid records leaves 135 + 2 - 40 = 97. Endings that only drop the CR
            // LF or add a mark lose nothing.
            return e == "cut by 3" ? length + 2 - 3 : e == "cut by 40" ? length + 2 - 40 : 0;
        };
        const long fmLost = lost(c.fm, 109), navLost = lost(c.navaids, 135), comLost = lost(c.com, 140);

        // The proponent search reads only the FCC database, the navaid search the QVA and COM
        // ones, and the RF-source search all three; the notes below follow that order, which is
        // the order of the paragraphs in the single warning.
        for (const char* search : {"proponents", "navaids", "RF sources"}) {
            SCOPED_TRACE(search);
            // A fresh workspace per search, so the messages and result files of one search never
            // reach the next.
            Workspace w("incomplete");
            w.state.FCCDatabase = w.data("FMALL.dat");
            w.state.QVADatabase = w.data("A108M118.dat");
            w.state.COMDatabase = w.data("G118M136.dat");
            writeBytes(w.state.FCCDatabase, database(109, c.fm));
            writeBytes(w.state.QVADatabase, database(135, c.navaids));
            writeBytes(w.state.COMDatabase, database(140, c.com));
            w.state.ProponentRecord = proponentRecord("WXYZ-FM", "98.100", "38 30 00", "77 00 00");
            w.state.NavaidRecord = navaidRecord("ABC", "90", "109.100", "38 00 00", "77 00 00", 0);
            // A non-empty save path, so a save dialog the search opens is answered and the search
            // runs to its end.
            w.questions.savePath = w.data("new.dat");
            FakeEngine engine;
            std::string expected;
            auto note = [&](const char* label, const std::string& path, long bytes) {
                // A database that lost nothing adds no paragraph, so a case with nothing cut
                // expects an empty message list.
                if (bytes == 0) return;
                if (!expected.empty()) expected += "\r\r";
                expected += paragraph(label, path, bytes);
            };
            std::int32_t count = -1;
            const std::string search_ = search;
            if (search_ == "proponents") {
                engine.onSearchDB = oneHitEach(w, sourceLine("WAAA-FM", "92.100", "38 05 00", "77 01 00", "LIC"));
                w.controller(engine).SearchForProponents(38.5f, 77.0f, 20.0f, count);
                note("FCC", w.state.FCCDatabase, fmLost);
            } else if (search_ == "navaids") {
                engine.onSearchDB =
                    oneHitEach(w, navaidRecord("IAB", "90", "109.100", "38 10 00", "77 05 00", 0).substr(0, 70));
                w.controller(engine).SearchForNavaids(count);
                note("QVA", w.state.QVADatabase, navLost);
                note("COM", w.state.COMDatabase, comLost);
            } else {
                engine.onSearchDB = oneHitEach(w, sourceLine("WAAA-FM", "92.100", "38 05 00", "77 01 00", "LIC"));
                w.controller(engine).SearchForRFSources(count);
                note("FCC", w.state.FCCDatabase, fmLost);
                note("QVA", w.state.QVADatabase, navLost);
                note("COM", w.state.COMDatabase, comLost);
            }
            // A hit count above zero shows that the warning does not stop the search.
            EXPECT_GT(count, 0) << texts(w.messages);
            if (expected.empty()) {
                EXPECT_TRUE(w.messages.messages.empty()) << texts(w.messages);
            } else {
                // ASSERT ends the case before messages[0] is read when the count is wrong.
                ASSERT_EQ(w.messages.messages.size(), 1u) << texts(w.messages);
                EXPECT_EQ(w.messages.messages[0].title, "Warning");
                EXPECT_EQ(w.messages.messages[0].icon, crv::common::MessageIcon::Exclamation);
                EXPECT_EQ(w.messages.messages[0].text, expected);
            }
        }
    }
}

// A search the user cancelled says nothing of the database; one that found
// nothing warns before it says so.
TEST(IncompleteRecords, NoWarningAfterCancelAndTheWarningBeforeNothingFound) {
    Workspace w("incomplete-order");
    w.state.FCCDatabase = w.data("FMALL.dat");
    // Records of 109 bytes cut by 3 leave 108 bytes, the number checked in the paragraph below.
    // Only the FCC database is set, the one the proponent search reads.
    writeBytes(w.state.FCCDatabase, database(109, "cut by 3"));
    FakeEngine engine;
    std::int32_t count = -1;
    engine.onSearchDB = answering(1);  // cancelled
    w.controller(engine).SearchForProponents(38.5f, 77.0f, 20.0f, count);
    // A cancelled search (status 1) ends with zero hits and no message, the warning included.
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(w.messages.messages.empty()) << texts(w.messages);

    engine.onSearchDB = answering(0);  // done, nothing found
    // Each call builds a new controller, but the presenter keeps its messages. Since the cancelled
    // search left none, both messages below come from this search, with the warning first.
    w.controller(engine).SearchForProponents(38.5f, 77.0f, 20.0f, count);
    EXPECT_EQ(count, 0);
    ASSERT_EQ(w.messages.messages.size(), 2u) << texts(w.messages);
    EXPECT_EQ(w.messages.messages[0].text, paragraph("FCC", w.state.FCCDatabase, 108));
    EXPECT_EQ(w.messages.messages[1].title, "Proponent Search");
}
