#include "game_window.h"

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImageReader>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextCursor>

#include <cassert>
#include <cstdio>
#include <memory>
#include <utility>

#include "core/failure.h"
#include "core/list_file.h"
#include "window_layout_qt.h"

namespace tessary {
namespace {

using layout::PixelRect;
using layout::ToColor;

QFont ControlFont(const layout::Font& font)
{
    QFont result(QString::fromUtf8(font.family));
    // Where the layout's font is missing, a metric twin, then any condensed sans, keep names fitting.
    result.setFamilies({QString::fromUtf8(font.family), QString::fromUtf8(layout::kFallbackFontFamily),
                        QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Sans Serif")});
    result.setPointSizeF(font.points);
    result.setWeight(static_cast<QFont::Weight>(font.weight));
    return result;
}

// A button filled with its colour exactly, where the platform styles would shade it, with a border
// a shade darker that also marks the edges where neighbouring buttons overlap: two pixels while it
// is pressed, dotted black while it has the focus. Painted here rather than by a style sheet,
// which would cost the game about a megabyte for the style sheet machinery alone.
class FlatButton : public QPushButton {
public:
    FlatButton(const QString& text, layout::Rgb fill, QWidget* parent)
        : QPushButton(text, parent), fill_(ToColor(fill))
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), fill_);
        const int border = hasFocus() || !isDown() ? 1 : 2;
        QPen pen(hasFocus() ? QColor(Qt::black) : fill_.darker(200), border);
        pen.setJoinStyle(Qt::MiterJoin);
        if (hasFocus()) {
            pen.setDashPattern({1, 1});
        }
        painter.setPen(pen);
        const qreal inset = border / 2.0;
        painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
        // A caption wider than the button is cut at its border, not drawn over it.
        const QRect inside = rect().adjusted(border, border, -border, -border);
        painter.setClipRect(inside);
        style()->drawItemText(&painter, inside, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                              text(), QPalette::ButtonText);
    }

private:
    QColor fill_;
};

void Fill(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

QString ItemButtonName(Index index) { return QStringLiteral("Item button %1").arg(index); }

}  // namespace

void ShowCriticalBox(QWidget* parent, const QString& title, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, title, message, QMessageBox::Ok, parent);
    // The message names a file, and a file name must not be taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QIcon WindowIcon()
{
    QIcon icon;
    for (const auto* file : {":/icon/tessary-16.bmp", ":/icon/tessary-32.bmp"}) {
        // Bitmaps, which Qt reads itself, where a PNG would bring in the image library's decoder.
        // Told the format and not to guess: otherwise the reader loads every image format plugin
        // installed to ask it first.
        QImageReader reader(QString::fromLatin1(file), "bmp");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

Form1::Form1(CuePlayer& cues, std::filesystem::path itemFile, FailureBox failureBox)
    // A fixed layout: no maximise button, and no resizing by the edges (setFixedSize below).
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      failureBox_(std::move(failureBox)),
      game_(*this, cues, std::make_unique<ListFile>(std::move(itemFile)))
{
    assert(failureBox_);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(layout::kWindowCaption));
    setFixedSize(PixelRect(layout::kClient).size());
    Fill(this, QPalette::Window, ToColor(layout::kFormBackground));
    setAutoFillBackground(true);

    text1_ = new QPlainTextEdit(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setGeometry(PixelRect(layout::kText1));
    text1_->setFont(ControlFont(layout::kText1Font));
    text1_->setReadOnly(true);
    text1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text1_->setTabChangesFocus(true);
    text1_->setAccessibleName(QStringLiteral("Record"));
    // Its colours, and a plain border a shade darker than its fill.
    Fill(text1_, QPalette::Base, ToColor(layout::kText1Background));
    Fill(text1_, QPalette::Text, ToColor(layout::kText1Foreground));
    Fill(text1_, QPalette::WindowText, ToColor(layout::kText1Background).darker(200));
    text1_->setFrameStyle(QFrame::Box | QFrame::Plain);
    text1_->setLineWidth(1);

    command2_ = new FlatButton(QString::fromUtf8(layout::kResetCaption), layout::kCommand2Background, this);
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setGeometry(PixelRect(layout::kCommand2));
    command2_->setFont(ControlFont(layout::kCommand2Font));
    connect(command2_, &QPushButton::clicked, this, [this] { Command2Click(); });

    const QFont itemFont = ControlFont(layout::kCommand1Font);
    for (Index index = 1; index <= ItemCount; ++index) {
        auto* button = new FlatButton(QString(), layout::kCommand1Background, this);
        button->setObjectName(QStringLiteral("Command1"));
        button->setGeometry(PixelRect(layout::Command1(index)));
        button->setFont(itemFont);
        button->setAccessibleName(ItemButtonName(index));
        connect(button, &QPushButton::clicked, this, [this, index] { Command1Click(index); });
        command1_[Slot(index)] = button;
    }

    QWidget::setTabOrder(text1_, command1_.front());
    for (std::size_t slot = 1; slot < command1_.size(); ++slot) {
        QWidget::setTabOrder(command1_[slot - 1], command1_[slot]);
    }
    QWidget::setTabOrder(command1_.back(), command2_);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

Form1::~Form1() = default;

QPushButton* Form1::Command1(Index index) const
{
    assert(IsItemIndex(index));
    return command1_[Slot(index)];
}

template <typename Operation>
bool Form1::Attempt(Operation operation)
{
    try {
        operation();
        return true;
    } catch (...) {
        Fail(DescribeFailure(std::current_exception(), game_.ListName()));
        return false;
    }
}

bool Form1::Load()
{
    return Attempt([this] { game_.StartGame(); });
}

void Form1::Command1Click(Index index)
{
    Attempt([this, index] { game_.JudgeClick(index); });
}

void Form1::Command2Click()
{
    Attempt([this] { game_.ResetGame(); });
}

void Form1::Fail(const std::string& message)
{
    // One line, so that whoever ran the program can read the cause even without the box.
    std::fprintf(stderr, "tessary: %s\n", message.c_str());
    std::fflush(stderr);
    failureBox_(isVisible() ? this : nullptr, windowTitle(), QString::fromStdString(message));
    // The game cannot go on: end the event loop, if it runs, with a failure status. At the load
    // the caller sees false and never starts it.
    QCoreApplication::exit(1);
}

ItemName Form1::GetItemCaption(Index index) const
{
    assert(IsItemIndex(index));
    return captions_[Slot(index)];
}

void Form1::SetItemCaption(Index index, const ItemName& text)
{
    assert(IsItemIndex(index));
    captions_[Slot(index)] = text;
    QString shown = QString::fromStdString(text);
    // A single "&" would make a keyboard mnemonic and vanish from the caption.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    QPushButton* button = command1_[Slot(index)];
    button->setText(shown);
    // An empty button keeps a name and says why it is silent, so a screen reader never meets a
    // nameless button.
    button->setAccessibleName(text.empty() ? ItemButtonName(index) : QString::fromStdString(text));
    button->setAccessibleDescription(text.empty() ? QStringLiteral("empty") : ItemButtonName(index));
}

void Form1::SetItemEnabled(Index index, bool enabled)
{
    assert(IsItemIndex(index));
    command1_[Slot(index)]->setEnabled(enabled);
}

std::string Form1::GetRecordText() const
{
    return record_;
}

void Form1::SetRecordText(const std::string& text)
{
    record_ = text;
    text1_->setPlainText(QString::fromStdString(text));
    // The newest names are the ones the player looks for.
    text1_->moveCursor(QTextCursor::End);
    text1_->ensureCursorVisible();
}

}  // namespace tessary
