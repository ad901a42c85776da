// The floor that Qt sets, for the start-up benchmark: a plain window holding the game's record box
// and 67 buttons at the same places, with the same texts, colours and fonts, and nothing else - no
// game, no item file, no sound, no style sheet. Its clicks change about as much as the game's do.
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

#include <array>

#include "frontend/window_layout.h"

namespace {

using namespace tessary;

QRect PixelRect(layout::Rect twips)
{
    const layout::Rect pixels = layout::ToPixels(twips);
    return {pixels.left, pixels.top, pixels.width, pixels.height};
}

QColor ToColor(layout::Rgb rgb) { return {rgb.red, rgb.green, rgb.blue}; }

QFont ToFont(const layout::Font& font)
{
    QFont result;
    result.setFamilies({QString::fromUtf8(font.family), QString::fromUtf8(layout::kFallbackFontFamily)});
    result.setPointSizeF(font.points);
    result.setWeight(static_cast<QFont::Weight>(font.weight));
    return result;
}

void Fill(QWidget* widget, QPalette::ColorRole role, layout::Rgb rgb)
{
    QPalette palette = widget->palette();
    palette.setColor(role, ToColor(rgb));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QString Caption(int index, int round) { return QStringLiteral("Name%1").arg((index * 7 + round) % ItemCount + 1); }

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.setFixedSize(PixelRect(layout::kClient).size());
    Fill(&window, QPalette::Window, layout::kFormBackground);

    auto* record = new QPlainTextEdit(&window);
    record->setGeometry(PixelRect(layout::kText1));
    record->setFont(ToFont(layout::kText1Font));
    record->setReadOnly(true);
    QPalette recordColours = record->palette();
    recordColours.setColor(QPalette::Base, ToColor(layout::kText1Background));
    recordColours.setColor(QPalette::Text, ToColor(layout::kText1Foreground));
    record->setPalette(recordColours);

    int round = 0;
    std::array<QPushButton*, ItemCount> items{};
    for (Index index = 1; index <= ItemCount; ++index) {
        auto* button = new QPushButton(Caption(index, round), &window);
        button->setGeometry(PixelRect(layout::Command1(index)));
        button->setFont(ToFont(layout::kCommand1Font));
        Fill(button, QPalette::Button, layout::kCommand1Background);
        QObject::connect(button, &QPushButton::clicked, [button, record] {
            record->setPlainText(record->toPlainText() + button->text() + QStringLiteral(", "));
            button->setText(QString());
            button->setEnabled(false);
        });
        items[Slot(index)] = button;
    }

    auto* reset = new QPushButton(QString::fromUtf8(layout::kResetCaption), &window);
    reset->setGeometry(PixelRect(layout::kCommand2));
    reset->setFont(ToFont(layout::kCommand2Font));
    Fill(reset, QPalette::Button, layout::kCommand2Background);
    QObject::connect(reset, &QPushButton::clicked, [&] {
        ++round;
        record->setPlainText(QString());
        for (Index index = 1; index <= ItemCount; ++index) {
            items[Slot(index)]->setEnabled(true);
            items[Slot(index)]->setText(Caption(index, round));
        }
    });

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
    window.show();
    return QApplication::exec();
}
