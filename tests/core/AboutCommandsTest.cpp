// The About command and the About box's key buffer, without a window: what the box is asked to
// show and when the access word enters Maker Reserved mode.
#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "core/AboutBox.h"
#include "core/AppController.h"
#include "core/AppSettings.h"
#include "text/GtexDatabase.h"

namespace {

using Answer = UserInteraction::Answer;

// AboutKeyBuffer keeps the last seven typed characters, lower-cased, and Type reports whether they
// now equal the access word. For example, "kkestrel" leaves "kestrel" once the first k drops out,
// so the last Type returns true.
TEST(AboutKeyBufferTest, OnlyTheLastSevenCharactersCountInAnyLetterCase) {
    struct Case {
        const char* typed;
        bool matches;  // after the last character
        const char* what;
    } cases[] = {
        {"kestrel", true, "the access word"},
        {"KeStReL", true, "upper case is lower-cased"},
        {"abc kestrel", true, "characters typed before it drop out"},
        {"kkestrel", true, "a repeated first letter"},
        {"kestre", false, "too short"},
        {"kestrelx", false, "a character after it"},
        {"kest rel", false, "a space inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh buffer per case, so characters from an earlier case cannot count.
        AboutKeyBuffer keys("kestrel");
        bool last = false;
        for (const char ch : QByteArray(c.typed)) {
            last = keys.Type(QLatin1Char(ch));
        }
        EXPECT_EQ(last, c.matches);
        // Whatever is typed, the buffer never holds more than seven characters.
        EXPECT_LE(keys.Text().size(), 7);
    }
    // Typing goes on after a match: the second word shifts the first one out entirely and gives a
    // second true on its final letter.
    AboutKeyBuffer keys("kestrel");
    int matches = 0;
    for (const char ch : QByteArray("kestrelkestrel")) {
        matches += keys.Type(QLatin1Char(ch)) ? 1 : 0;
    }
    EXPECT_EQ(matches, 2) << "the word typed again matches again";
}

// A window that keeps what the About command asked it to show.
struct AboutWindow : FakeWindow {
    // Counts the calls and keeps a copy of the content, so a test can check both how often the box
    // was shown and what it was given.
    void ShowAbout(const AboutBoxContent& c) override {
        ++shown;
        content = c;
    }
    int shown = 0;
    AboutBoxContent content;
};

// The controller is attached to window_ by the tests that need it.
class AboutCommandsTest : public ControllerFixture<AboutWindow> {
protected:
    // Fresh settings and a fresh controller for each test.
    void SetUp() override {
        NewSettings();
        NewController();
    }
};

TEST_F(AboutCommandsTest, TheBoxShowsTheProductTextAndKnowsTheAccessWord) {
    main_->ShowAbout();  // no window attached: nothing to show, nothing happens
    main_->AttachWindow(&window_);
    main_->ShowAbout();
    ASSERT_EQ(window_.shown, 1);
    const AboutBoxContent& c = window_.content;
    EXPECT_EQ(c.caption, "About TL-R55");
    EXPECT_TRUE(c.label.startsWith("\nTL-R55 Revision 1.1\n")) << c.label.toStdString();
    // The label must contain no '#' characters.
    EXPECT_FALSE(c.label.contains('#'));
    EXPECT_EQ(c.button, "OK");
    // The word handed to the box for its key buffer.
    EXPECT_EQ(c.accessWord, "kestrel");
}

// Typing the access word runs the content's accessWordTyped callback. The controller asks a
// caution only for option code 3 with the digital flag set, and it turns the mode on only if the
// answer is Ok.
TEST_F(AboutCommandsTest, TheAccessWordEntersMakerReservedModeOnlyWithTheDigitalUnit) {
    struct Case {
        int optionCode;
        bool digital;
        Answer answer;
        size_t cautions;
        bool modeOn;
        const char* what;
    } cases[] = {
        {3, true, Answer::Ok, 1, true, "digital unit: caution, then on"},
        {3, true, Answer::Cancel, 1, false, "caution cancelled: stays off"},
        {4, true, Answer::Ok, 0, false, "another option code: ignored silently"},
        {3, false, Answer::Ok, 0, false, "digital flag off: ignored silently"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds its own controller so the mode from an earlier case does not carry
        // over; it shares the fixture's environment, text databases, bus and interaction.
        AppController controller(*env_, gtex_, help_, bus_, ui_);
        AboutWindow window;
        controller.AttachWindow(&window);
        env_->optionCode = static_cast<int8_t>(c.optionCode);
        env_->digital = c.digital;
        // Clearing asked and resetting answers makes the caution count per case.
        ui_.asked.clear();
        ui_.answers = {c.answer};
        controller.ShowAbout();
        // The callback must be present before it is called.
        ASSERT_TRUE(window.content.accessWordTyped);
        window.content.accessWordTyped();
        EXPECT_EQ(ui_.asked.size(), c.cautions);
        EXPECT_EQ(controller.MakerReservedMode(), c.modeOn);
    }
}

}  // namespace
