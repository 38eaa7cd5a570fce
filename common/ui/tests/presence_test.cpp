// Where the user is, from timed evidence, without a window system: each row
// feeds a sequence of what the program's windows learned, in the order the
// program read it, and states where the user is then.
#include "crv/common/ui/presence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace crv::common::ui {
namespace {

enum class Kind { Act, Came, Left, Hid, ServerOurs, ServerTheirs };

struct Step {
    Kind kind;
    ServerTime time;
};

struct Row {
    std::string name;
    std::vector<Step> steps;
    bool here;
};

void feed(Presence& p, const std::vector<Step>& steps) {
    for (const Step& s : steps) switch (s.kind) {
            case Kind::Act: p.acted(s.time); break;
            case Kind::Came: p.keyboardCame(s.time); break;
            case Kind::Left: p.keyboardLeft(s.time); break;
            case Kind::Hid: p.programHidKeyboardWindow(); break;
            case Kind::ServerOurs: p.serverSays(true, s.time); break;
            case Kind::ServerTheirs: p.serverSays(false, s.time); break;
        }
}

constexpr ServerTime kNearWrap = 0xFFFFFF00u;  // 256 ms before the clock wraps

TEST(Presence, WhereTheUserIsFromTimedEvidence) {
    const std::vector<Row> rows = {
        {"no evidence: the program's first window is the user's", {}, true},
        {"a key here", {{Kind::Act, 100}}, true},
        {"the keyboard left for another program", {{Kind::Act, 100}, {Kind::Left, 150}}, false},
        {"left, then a click here", {{Kind::Left, 150}, {Kind::Act, 200}}, true},
        {"left, then the keyboard came back", {{Kind::Left, 150}, {Kind::Came, 180}}, true},
        // Focus changes carry the latest known time: a leave read after a
        // key of the same time happened after it.
        {"a key, then a leave read at the same time", {{Kind::Act, 100}, {Kind::Left, 100}}, false},
        {"a leave, then a key of the same time read later", {{Kind::Left, 100}, {Kind::Act, 100}}, true},
        // A key read late (the program computed meanwhile) that was made
        // before the user turned away does not bring them back.
        {"a key made before the leave, read after it", {{Kind::Left, 300}, {Kind::Act, 250}}, false},
        {"the server: the keyboard is in another program", {{Kind::Act, 100}, {Kind::ServerTheirs, 400}}, false},
        {"the server: the keyboard is ours", {{Kind::Left, 100}, {Kind::ServerOurs, 400}}, true},
        // The window manager gives the keyboard to another program as the
        // program hides the window that had it: no act of the user's.
        {"the keyboard elsewhere after the program hid its window",
         {{Kind::Act, 100}, {Kind::Hid, 0}, {Kind::ServerTheirs, 120}},
         true},
        {"... but a leave from a shown window still counts",
         {{Kind::Act, 100}, {Kind::Hid, 0}, {Kind::Left, 130}},
         false},
        {"... and once the keyboard came back, the server is believed again",
         {{Kind::Act, 100}, {Kind::Hid, 0}, {Kind::Came, 110}, {Kind::ServerTheirs, 120}},
         false},
        {"... as after the user's next act",
         {{Kind::Act, 100}, {Kind::Hid, 0}, {Kind::Act, 110}, {Kind::ServerTheirs, 120}},
         false},
        // The clock wraps: 0x10 is later than 0xFFFFFF00.
        {"a leave just after the clock wrapped", {{Kind::Act, kNearWrap}, {Kind::Left, 0x10}}, false},
        {"a key just after the clock wrapped", {{Kind::Left, kNearWrap}, {Kind::Act, 0x10}}, true},
        {"a key from before the wrap read after a leave past it", {{Kind::Left, 0x10}, {Kind::Act, kNearWrap}}, false},
    };
    for (const Row& row : rows) {
        Presence p;
        feed(p, row.steps);
        EXPECT_EQ(p.here(), row.here) << row.name;
    }
}

TEST(Presence, ServerTimesCompareAcrossTheWrap) {
    struct Case {
        ServerTime a, b;
        bool later;
    };
    const Case cases[] = {
        {2, 1, true},
        {1, 2, false},
        {5, 5, false},
        {0x00000010u, 0xFFFFFF00u, true},   // just past the wrap
        {0xFFFFFF00u, 0x00000010u, false},  // just before it
        {0x7FFFFFFFu, 0, true},             // less than half the range ahead
        {0x80000000u, 0, false},            // half the range: taken as behind
    };
    for (const Case& c : cases) EXPECT_EQ(isLater(c.a, c.b), c.later) << c.a << " vs " << c.b;
    EXPECT_EQ(laterOf(0xFFFFFF00u, 0x10u), 0x10u);
    EXPECT_EQ(laterOf(0x10u, 0xFFFFFF00u), 0x10u);
}

// An activation carries the time of the act that asked for it; one asked
// for by an older act yields to whatever the user did since.
TEST(Presence, AnActivationOlderThanTheUsersLastActDoesNotGoAhead) {
    struct Case {
        std::string name;
        std::vector<Step> steps;
        ServerTime activation;
        bool goesAhead;
    };
    const std::vector<Case> cases = {
        {"asked by the last act", {{Kind::Act, 100}}, 100, true},
        {"asked by an act the user followed with a click here", {{Kind::Act, 100}, {Kind::Act, 140}}, 100, false},
        {"asked by the last act, the user gone since", {{Kind::Act, 100}, {Kind::Left, 120}}, 100, false},
        {"asked by the last act, across the wrap", {{Kind::Act, kNearWrap}, {Kind::Act, 0x10}}, 0x10, true},
        {"asked by an act from before the wrap", {{Kind::Act, kNearWrap}, {Kind::Act, 0x10}}, kNearWrap, false},
        {"no act known (a test's own input)", {}, 0, true},
    };
    for (const Case& c : cases) {
        Presence p;
        feed(p, c.steps);
        EXPECT_EQ(p.mayActivate(c.activation), c.goesAhead) << c.name;
    }
}

TEST(Presence, TheLastActIsTheLatestByTheClock) {
    Presence p;
    EXPECT_FALSE(p.lastAct());
    p.acted(kNearWrap);
    p.acted(0x10);
    p.acted(kNearWrap + 5);  // read late: made before the wrap
    ASSERT_TRUE(p.lastAct());
    EXPECT_EQ(*p.lastAct(), 0x10u);
}

}  // namespace
}  // namespace crv::common::ui
