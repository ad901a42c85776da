// The game's one window on Linux, built with Qt Widgets: the record box Text1, the reset button
// Command2 and the grid of item buttons Command1(1..ItemCount). It owns the game, passes it the
// three events and shows what the game tells it; the rules are all in the game.
#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "core/game.h"
#include "core/paths.h"

class QPlainTextEdit;
class QPushButton;

namespace tessary {

// Shows the player a failure and returns once the player has seen it. title is the window caption.
using FailureBox = std::function<void(QWidget* parent, const QString& title, const QString& message)>;

// A modal critical message box; the message is shown as plain text, whatever characters it holds.
void ShowCriticalBox(QWidget* parent, const QString& title, const QString& message);

// The program's icon, in the sizes drawn for it: given to the application, it is the icon of the
// window and of its message boxes.
QIcon WindowIcon();

class Form1 : public QWidget, public GameView {
public:
    // cues must outlive the window. itemFile is read at the load and at every reset.
    explicit Form1(CuePlayer& cues, std::filesystem::path itemFile = DefaultItemFilePath(),
                   FailureBox failureBox = ShowCriticalBox);
    ~Form1() override;

    // The load event, before the window is first shown: deals the first board. On a failure it
    // reports it and returns false, and the window must not be shown; the program's exit status
    // is then 1.
    bool Load();

    ItemName GetItemCaption(Index index) const override;
    void SetItemCaption(Index index, const ItemName& text) override;
    void SetItemEnabled(Index index, bool enabled) override;
    std::string GetRecordText() const override;
    void SetRecordText(const std::string& text) override;

    QPlainTextEdit* Text1() const { return text1_; }
    QPushButton* Command2() const { return command2_; }
    QPushButton* Command1(Index index) const;

private:
    void Command1Click(Index index);
    void Command2Click();
    // The edge of every event handler that calls the game: runs the operation and, should it fail
    // in any way, tells the player and ends the program. True when it did not fail.
    template <typename Operation>
    bool Attempt(Operation operation);
    // One line "tessary: <message>" on standard error, the box, and the end with status 1.
    void Fail(const std::string& message);

    QPlainTextEdit* text1_ = nullptr;
    QPushButton* command2_ = nullptr;
    std::array<QPushButton*, ItemCount> command1_{};
    // The texts as the game gave them: a button shows "&" doubled, and the record box may show
    // some characters differently from how it was given them.
    ItemNames captions_;
    std::string record_;
    FailureBox failureBox_;
    Game game_;
};

}  // namespace tessary
