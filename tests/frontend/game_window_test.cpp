// The window on Qt's offscreen platform: layout, colours, fonts, keyboard, and the three events
// reaching the game, with a recording fake for the sound and a fake failure box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>

#include "frontend/game_window.h"
#include "frontend/window_layout_qt.h"
#include "tests/core/fakes.h"

// Readable colours in failure messages.
void PrintTo(const QColor& colour, std::ostream* out)
{
    *out << "rgb(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ")";
}

namespace tessary {
namespace {

using testing::CrlfLines;
using testing::SampleNames;
using testing::TempDir;

// Fake sound player that records each cue in the order asked, and can be set to throw on one cue
// so the game meets a failure it did not raise itself.
class RecordingCues : public CuePlayer {
public:
    // The cue is recorded before any throw, so a cue that fails still shows in played; the
    // failed-reset test relies on this when it expects exactly one Horn.
    void PlayCue(SoundCue cue) override
    {
        played.push_back(cue);
        if (cue == failOn) {
            throw std::bad_alloc();
        }
    }
    std::vector<SoundCue> played;
    // Empty by default, so no cue throws until a test sets one.
    std::optional<SoundCue> failOn;  // a failure that is not the game's own, as memory running out
};

// What the fake failure box was given: hadParent tells a load failure, which has no window to sit
// on, from a reset failure raised by the shown window.
struct ShownFailure {
    bool hadParent;
    QString title;
    QString message;
};

using layout::PixelRect;
using layout::ToColor;

// Each test gets its own temporary directory, item file, recording cues and window, so no state
// carries over between tests.
class WindowTest : public ::testing::Test {
protected:
    // Every test starts with a valid sample list; a test that needs another list overwrites the
    // same file before the window is built, or before a reset rereads it.
    WindowTest() { WriteList(SampleNames()); }

    // The names go out with CRLF line ends, and the path is kept so later writes replace the same
    // file the window reads.
    void WriteList(const std::vector<std::string>& names) { itemFile_ = dir_.Write("data.txt", CrlfLines(names)); }

    // A loaded window, as the program shows it.
    Form1& Window()
    {
        // The window is built on first use, not in the constructor, so a test can rewrite or
        // remove the item file before the window reads it.
        if (!window_) {
            window_ = std::make_unique<Form1>(cues_, itemFile_, [this](QWidget* parent, const QString& title,
                                                                       const QString& message) {
                // Stands in for the failure box: it records the call and returns at once, so no
                // modal dialog blocks the test.
                failures_.push_back({parent != nullptr, title, message});
            });
        }
        return *window_;
    }

    Form1& Loaded()
    {
        // Load returning false marks the test failed but still hands back the window, so the
        // checks that follow still run.
        EXPECT_TRUE(Window().Load());
        return *window_;
    }

    Form1& Shown()
    {
        Loaded().show();
        // Grabbing pixels or sending keys and clicks needs the window mapped on the offscreen
        // screen first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        return *window_;
    }

    Index IndexShowing(const std::string& name)
    {
        for (Index i = 1; i <= ItemCount; ++i) {
            if (window_->GetItemCaption(i) == name) {
                return i;
            }
        }
        // Returning index 1 after the failure keeps the caller on a valid button index, so the
        // test reports the failure instead of reaching outside the grid.
        ADD_FAILURE() << "no button shows " << name;
        return 1;
    }

    // Buttons are found by caption, not by position, because which button holds a name is not
    // fixed by these tests.
    QPushButton* ButtonShowing(const std::string& name) { return window_->Command1(IndexShowing(name)); }

    std::vector<std::string> Captions() const
    {
        std::vector<std::string> captions;
        for (Index i = 1; i <= ItemCount; ++i) {
            captions.push_back(window_->GetItemCaption(i));
        }
        return captions;
    }

    TempDir dir_;
    std::filesystem::path itemFile_;
    RecordingCues cues_;
    std::vector<ShownFailure> failures_;
    std::unique_ptr<Form1> window_;
};

// Captions and names are sorted before comparing, so only which names appear, and how many times
// each, is checked, not where they sit.
TEST_F(WindowTest, LoadShowsEveryNameOnceOnEnabledButtonsWithAnEmptyRecordAndNoCue)
{
    Form1& window = Loaded();
    auto captions = Captions();
    std::sort(captions.begin(), captions.end());
    auto names = SampleNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(captions, names);
    for (Index i = 1; i <= ItemCount; ++i) {
        EXPECT_TRUE(window.Command1(i)->isEnabled());
        EXPECT_EQ(window.Command1(i)->text().toStdString(), window.GetItemCaption(i));
    }
    EXPECT_TRUE(window.Command2()->isEnabled());
    EXPECT_EQ(window.Command2()->text(), "Reset Game");
    EXPECT_EQ(window.GetRecordText(), "");
    EXPECT_TRUE(window.Text1()->toPlainText().isEmpty());
    EXPECT_TRUE(cues_.played.empty());
}

// The fixed corners trace the grid: buttons 1 and 6 share y 152 at x 8 and 408, so there are six
// to a row 80 px apart; button 7 starts the next row 16 px lower, and button 66 ends row eleven at
// y 152 + 10 × 16 = 312.
TEST_F(WindowTest, ControlsSitWhereTheLayoutPutsThemInAFixedWindow)
{
    Form1& window = Loaded();
    EXPECT_EQ(window.windowTitle(), "Tessary - Varrow");
    EXPECT_EQ(window.size(), QSize(501, 337));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window.Text1()->geometry(), QRect(8, 8, 481, 113));
    EXPECT_EQ(window.Command2()->geometry(), QRect(176, 128, 145, 17));
    EXPECT_EQ(window.Command1(1)->geometry(), QRect(8, 152, 82, 17));
    EXPECT_EQ(window.Command1(6)->geometry(), QRect(408, 152, 82, 17));
    EXPECT_EQ(window.Command1(7)->geometry(), QRect(8, 168, 82, 17));
    EXPECT_EQ(window.Command1(66)->geometry(), QRect(408, 312, 82, 17));
    for (Index i = 1; i <= ItemCount; ++i) {
        EXPECT_EQ(window.Command1(i)->geometry(), PixelRect(layout::Command1(i))) << "button " << i;
        EXPECT_TRUE(window.rect().contains(window.Command1(i)->geometry())) << "button " << i;
    }
}

TEST_F(WindowTest, OpensCentredOnTheScreen)
{
    Form1& window = Loaded();
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // A tolerance of 2 allows for rounding: with a width of 501 the exact centre falls on 250.5.
    EXPECT_LE((window.geometry().center() - centre).manhattanLength(), 2);
}

TEST_F(WindowTest, ColoursAreExactBesideTheCaptions)
{
    Form1& window = Shown();
    // An empty record box leaves its centre pixel free of glyphs, so the fill colour can be read
    // there.
    window.SetRecordText("");
    const QImage image = window.grab().toImage();
    const auto at = [&](QPoint point) { return image.pixelColor(point); };

    EXPECT_EQ(at({3, 3}), ToColor(layout::kFormBackground));
    EXPECT_EQ(at({250, 124}), ToColor(layout::kFormBackground));  // between the record box and the reset button
    EXPECT_EQ(at(window.Text1()->geometry().center()), ToColor(layout::kText1Background));
    const QRect reset = window.Command2()->geometry();
    // Sampling 4 px in from the left edge at mid-height lands on the fill, clear of both the edge
    // and the caption text.
    EXPECT_EQ(at({reset.left() + 4, reset.center().y()}), ToColor(layout::kCommand2Background));
    for (Index i = 1; i <= ItemCount; ++i) {
        const QRect item = window.Command1(i)->geometry();
        EXPECT_EQ(at({item.left() + 4, item.center().y()}), ToColor(layout::kCommand1Background)) << "button " << i;
    }
    // Each button's edge a shade darker than its fill; the focused button's dotted black.
    const QPoint corner = window.Command1(1)->geometry().topLeft();
    EXPECT_EQ(at(corner), QColor(0, 127, 0));
    EXPECT_EQ(at(reset.topLeft()), QColor(127, 0, 0));
    window.Command1(1)->setFocus();
    const QImage focused = window.grab().toImage();
    // After focus the corner pixel and the one two to its right are black while the one between
    // keeps the fill, which is the dotted edge the test checks for.
    EXPECT_EQ(focused.pixelColor(corner), QColor(Qt::black));
    EXPECT_EQ(focused.pixelColor(corner + QPoint(1, 0)), QColor(0, 255, 0));
    EXPECT_EQ(focused.pixelColor(corner + QPoint(2, 0)), QColor(Qt::black));
}

TEST_F(WindowTest, RecordTextIsDrawnInItsOwnColour)
{
    Form1& window = Shown();
    window.SetRecordText(std::string(60, 'M'));
    // The one-pixel inset keeps the box's frame out of the sample, so every pixel checked is fill
    // or text.
    const QImage image = window.grab(window.Text1()->geometry().adjusted(1, 1, -1, -1)).toImage();
    // Anti-aliasing blends the glyphs into the fill, so every pixel lies on the line from the fill
    // to the text colour, and the glyphs' cores come close to the text colour itself.
    const QColor fill = ToColor(layout::kText1Background);
    const QColor text = ToColor(layout::kText1Foreground);
    double strongest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // share is how far a pixel's green has moved from the fill toward the text: a pixel
            // halfway between the two greens gets 0.5, and its red must then be within 3 of
            // halfway between the two reds. This divides by the difference in green, so the fill
            // and text colours must differ in green.
            const double share = double(pixel.green() - fill.green()) / (text.green() - fill.green());
            const double red = fill.red() + share * (text.red() - fill.red());
            ASSERT_NEAR(pixel.red(), red, 3) << "at " << x << ", " << y;
            ASSERT_EQ(pixel.blue(), text.blue()) << "at " << x << ", " << y;
            strongest = std::max(strongest, share);
        }
    }
    // Without a share above 0.85 no glyph core was found, which would also catch text that was
    // never drawn.
    EXPECT_GT(strongest, 0.85);
}

TEST_F(WindowTest, FontsAreTheNarrowFaceAtTheLayoutsSizes)
{
    Form1& window = Loaded();
    const std::set<QString> narrow{"Arial Narrow", "Liberation Sans Narrow"};
    const auto expect = [&](QWidget* widget, const layout::Font& font) {
        // QFontInfo reports the family actually resolved, not the one requested, so a missing face
        // shows up as a failure here.
        const QFontInfo info(widget->font());
        EXPECT_TRUE(narrow.count(info.family())) << widget->objectName().toStdString() << " uses "
                                                 << info.family().toStdString();
        EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), font.points);
        EXPECT_EQ(info.weight(), font.weight);
    };
    expect(window.Text1(), layout::kText1Font);
    expect(window.Command2(), layout::kCommand2Font);
    expect(window.Command1(1), layout::kCommand1Font);
    expect(window.Command1(66), layout::kCommand1Font);
}

TEST_F(WindowTest, TabVisitsTheRecordThenItemsOneToSixtySixThenReset)
{
    Form1& window = Shown();
    window.activateWindow();
    // Key presses reach the focus widget only once the window is active, so this wait must come
    // before any Tab.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Text1()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window.Text1());
    for (Index i = 1; i <= ItemCount; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The message names the button reached before this Tab, so a break in the order is pinned
        // to the button it came after.
        ASSERT_EQ(QApplication::focusWidget(), window.Command1(i)) << "after button " << i - 1;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.Command2());
}

TEST_F(WindowTest, RecordBoxIsReadOnlyAndWraps)
{
    Form1& window = Shown();
    window.SetRecordText("Name1, ");
    // Typing into the box must leave both the widget text and the record unchanged.
    QTest::keyClicks(window.Text1(), "typed");
    EXPECT_EQ(window.Text1()->toPlainText(), "Name1, ");
    EXPECT_EQ(window.GetRecordText(), "Name1, ");
    EXPECT_EQ(window.Text1()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
}

TEST_F(WindowTest, ClickOnTheExpectedNameChimesEmptiesDisablesAndRecords)
{
    Form1& window = Shown();
    // The index is kept because once clicked the button's caption is empty and IndexShowing could
    // no longer find it.
    const Index index = IndexShowing("Name1");
    QPushButton* first = window.Command1(index);
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(cues_.played, std::vector{SoundCue::Chime});
    EXPECT_EQ(window.GetItemCaption(index), "");
    EXPECT_EQ(first->text(), "");
    EXPECT_FALSE(first->isEnabled());
    EXPECT_TRUE(first->isVisible());
    // An emptied button keeps its place, so the remaining buttons do not move.
    EXPECT_EQ(first->geometry(), PixelRect(layout::Command1(index)));  // the grid never closes up
    EXPECT_EQ(window.GetRecordText(), "Name1, ");
    EXPECT_EQ(window.Text1()->toPlainText(), "Name1, ");

    // The space bar on a button is a click, as it is for the keyboard's user.
    QPushButton* second = ButtonShowing("Name2");
    second->setFocus();
    // Focus is set first because the space bar acts on the focused button.
    QTest::keyClick(second, Qt::Key_Space);
    EXPECT_EQ(window.Text1()->toPlainText(), "Name1, Name2, ");
    EXPECT_EQ(cues_.played, (std::vector{SoundCue::Chime, SoundCue::Chime}));

    // An emptied button cannot be clicked, and still has a name for a screen reader.
    QTest::mouseClick(first, Qt::LeftButton);
    // Still two cues: a click on a disabled button reaches no handler.
    EXPECT_EQ(cues_.played.size(), 2u);
    EXPECT_FALSE(first->accessibleName().isEmpty());
    EXPECT_EQ(first->accessibleDescription(), "empty");
}

TEST_F(WindowTest, ClickOnAnyOtherNameExplodesAndChangesNothing)
{
    Form1& window = Shown();
    const auto before = Captions();
    // Name1 has not been clicked yet, so Name2 is not the name the game expects.
    QTest::mouseClick(ButtonShowing("Name2"), Qt::LeftButton);
    EXPECT_EQ(cues_.played, std::vector{SoundCue::Explode});
    EXPECT_EQ(Captions(), before);
    EXPECT_EQ(window.GetRecordText(), "");
    for (Index i = 1; i <= ItemCount; ++i) {
        EXPECT_TRUE(window.Command1(i)->isEnabled());
    }
}

TEST_F(WindowTest, ResetSoundsTheHornClearsTheRecordAndDealsTheListReadAfresh)
{
    Form1& window = Shown();
    QTest::mouseClick(ButtonShowing("Name1"), Qt::LeftButton);
    QTest::mouseClick(ButtonShowing("Name2"), Qt::LeftButton);
    // The file is rewritten before Reset so the test can tell the list is read again at reset, not
    // kept from the first load.
    WriteList(SampleNames(ItemCount, "Other"));

    QTest::mouseClick(window.Command2(), Qt::LeftButton);
    // back() is used because the two earlier clicks also played cues.
    EXPECT_EQ(cues_.played.back(), SoundCue::Horn);
    EXPECT_EQ(window.GetRecordText(), "");
    EXPECT_TRUE(window.Text1()->toPlainText().isEmpty());
    auto captions = Captions();
    std::sort(captions.begin(), captions.end());
    auto names = SampleNames(ItemCount, "Other");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(captions, names);
    for (Index i = 1; i <= ItemCount; ++i) {
        EXPECT_TRUE(window.Command1(i)->isEnabled());
        // The accessible name follows the new caption after a reset.
        EXPECT_EQ(window.Command1(i)->accessibleName().toStdString(), window.GetItemCaption(i));
    }
    // After a reset the record starts again from the first name of the new list.
    QTest::mouseClick(ButtonShowing("Other1"), Qt::LeftButton);
    EXPECT_EQ(window.GetRecordText(), "Other1, ");
}

TEST_F(WindowTest, NameWithAmpersandIsShownLiterallyAndStillMatches)
{
    auto names = SampleNames();
    names[0] = "Salt & Pepper";
    names[1] = "R&&D";
    WriteList(names);
    Form1& window = Shown();

    QPushButton* salt = ButtonShowing("Salt & Pepper");
    // Qt reads a single & in button text as a shortcut marker, so each & is doubled to be shown as
    // it is, and the shortcut stays empty.
    EXPECT_EQ(salt->text(), "Salt && Pepper");
    EXPECT_TRUE(salt->shortcut().isEmpty());
    // Each of the two & doubles, giving four.
    EXPECT_EQ(ButtonShowing("R&&D")->text(), "R&&&&D");
    QTest::mouseClick(salt, Qt::LeftButton);
    QTest::mouseClick(ButtonShowing("R&&D"), Qt::LeftButton);
    EXPECT_EQ(cues_.played, (std::vector{SoundCue::Chime, SoundCue::Chime}));
    // The record keeps the names as read, not the doubled button text.
    EXPECT_EQ(window.Text1()->toPlainText(), "Salt & Pepper, R&&D, ");
}

TEST_F(WindowTest, MissingItemFileIsReportedOnceAndTheWindowIsNeverShown)
{
    std::filesystem::remove(itemFile_);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(Window().Load());
    const std::string errors = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0].title, "Tessary - Varrow");
    EXPECT_TRUE(failures_[0].message.contains(QString::fromStdString(itemFile_.string())))
        << failures_[0].message.toStdString();
    // No parent: the window was never shown, so the box stands alone.
    EXPECT_FALSE(failures_[0].hadParent);
    EXPECT_EQ(errors, "tessary: " + failures_[0].message.toStdString() + "\n");
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(cues_.played.empty());
}

TEST_F(WindowTest, FailedResetIsReportedAndEndsTheProgramWithStatusOne)
{
    // A list that shrank is refused as at the start; any other failure ends the game the same way.
    for (const bool listShrank : {true, false}) {
        // Each pass rebuilds the file, window, failures and cues, so the second pass does not see
        // the first pass's state; assigning a fresh RecordingCues also clears failOn.
        SCOPED_TRACE(listShrank ? "the list shrank" : "no memory for the horn");
        WriteList(SampleNames());
        window_.reset();
        failures_.clear();
        cues_ = RecordingCues();
        Form1& window = Shown();
        if (listShrank) {
            // Ten names where the window needs ItemCount is the shrunken list the reset must
            // refuse.
            WriteList(SampleNames(10));
        } else {
            cues_.failOn = SoundCue::Horn;
        }
        // A zero delay queues the click to run inside exec below, so the exit status set by the
        // failure path comes back as exec's return value.
        QTimer::singleShot(0, window.Command2(), &QPushButton::click);
        ::testing::internal::CaptureStderr();
        const int status = QApplication::exec();
        const std::string errors = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(status, 1);
        ASSERT_EQ(failures_.size(), 1u);
        EXPECT_EQ(failures_[0].title, "Tessary - Varrow");
        // This failure comes from the shown window, so the box is given a parent.
        EXPECT_TRUE(failures_[0].hadParent);
        EXPECT_EQ(failures_[0].message.toStdString(),
                  listShrank ? "the item file " + PathText(itemFile_) + " holds 10 names; it must hold 66 different names"
                             : "not enough memory to read the item file " + PathText(itemFile_));
        EXPECT_EQ(errors, "tessary: " + failures_[0].message.toStdString() + "\n");
        // The Horn is recorded even in the pass where it throws.
        EXPECT_EQ(cues_.played, std::vector{SoundCue::Horn});
    }
}

TEST(CriticalBox, ShowsTheMessageAsPlainTextUnderTheGivenTitle)
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    // The box is modal: close it from inside its own event loop, as soon as it is up.
    QTimer closer;
    // The box is modal and ShowCriticalBox does not return until it closes, so a repeating timer
    // reads its state and accepts it from inside the box's own event loop.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
                title = box->windowTitle();
                text = box->text();
                icon = box->icon();
                format = box->textFormat();
                box->accept();
            }
        }
    });
    closer.start(10);
    ShowCriticalBox(nullptr, "Tessary - Varrow", "<b>/tmp/data.txt</b> was not found");

    EXPECT_EQ(title, "Tessary - Varrow");
    EXPECT_EQ(text, "<b>/tmp/data.txt</b> was not found");
    EXPECT_EQ(icon, QMessageBox::Critical);
    // Plain text means the markup in the message is shown as written and not rendered.
    EXPECT_EQ(format, Qt::PlainText);
}

// The image format plugins loaded into this process so far.
int ImageFormatPluginsLoaded()
{
    // Each line of this Linux file describes one memory mapping of the process, and a mapped
    // library's path appears there from its first slash.
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> plugins;
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/imageformats/") != std::string::npos) {
            // A library is often mapped in several pieces, so paths go into a set and each plugin
            // counts once.
            plugins.insert(line.substr(line.find('/')));
        }
    }
    return static_cast<int>(plugins.size());
}

TEST(WindowIcon, HoldsTheSixteenAndThirtyTwoPixelImagesReadWithoutImagePlugins)
{
    // The count is taken before and after building the icon, so plugins loaded earlier in the
    // process do not count against it.
    const int pluginsBefore = ImageFormatPluginsLoaded();
    const QIcon icon = WindowIcon();
    // Loading and asking every installed image plugin would cost the start time and memory.
    EXPECT_EQ(ImageFormatPluginsLoaded(), pluginsBefore);
    const auto sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    const QImage image = icon.pixmap(32, 32).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    // The window in miniature, the right way up: a yellow board, the red reset bar under the record box.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
    // The corner pixel is black and the next one in is yellow, matching the board seen the right
    // way up.
    EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 255, 0));
    EXPECT_EQ(image.pixelColor(15, 11), QColor(255, 0, 0));
}

}  // namespace
}  // namespace tessary
