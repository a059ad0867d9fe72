/*
 * Builds a form of real Qt controls and logs what happens to them, so that a test can check the
 * order in which the keyboard layer and the controls react to a key. All entries go to one list,
 * and the prefix tells the source: "down:" a handler given to the layer, "saw:" the event filter,
 * "toggled:" and "click:" the controls' own signals. The object name that follows is also the one
 * by which tests look a control up.
 */
#pragma once

// A small form like the calculator's, with the Keyboard layer installed, that logs what the
// layer and its controls did.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "frame/FormKeyboard.h"

namespace portena::testing {

// Records, in order, the key-down handlers that ran and the keys that boxes and buttons saw.
class TKeyLog : public QObject {
public:
    QStringList Entries;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Shift pressed on box1 becomes "saw:box1:Shift".
            Entries << QStringLiteral("saw:") + watched->objectName() + QLatin1Char(':') +
                           QKeySequence(key->key()).toString();
        }
        // False lets the key go on to the control, so logging does not change what it does.
        return false;
    }
};

// A form like the calculator's, in miniature:
//   Group: Box1, Box2 (hidden), Box3 (disabled), Box4, List
//   form:  OkButton (default), QuitButton (cancel, Enter presses it), PlainButton, Choice (a list)
class TTestForm : public QWidget {
public:
    TTestForm() {
        setObjectName(QStringLiteral("form"));
        setGeometry(100, 100, 400, 300);
        Group = new QGroupBox(this);
        Group->setGeometry(0, 0, 200, 200);
        // Qt chains the Tab order in the order of construction, so moving these lines changes
        // where Tab leads.
        Box1 = MakeBox("box1", 10);
        Box2 = MakeBox("box2", 40);
        Box3 = MakeBox("box3", 70);
        Box4 = MakeBox("box4", 100);
        // With Box2 hidden and Box3 disabled, a move on from Box1 has to pass over both to reach
        // Box4.
        Box2->hide();
        Box3->setEnabled(false);
        List = new QComboBox(Group);
        List->setObjectName(QStringLiteral("list"));
        List->addItems({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
        // Adding items to an empty combo box selects the first; -1 leaves nothing selected.
        List->setCurrentIndex(-1);
        List->setGeometry(10, 130, 80, 24);
        OkButton = MakeButton("okButton", 0);
        QuitButton = MakeButton("quitButton", 40);
        PlainButton = MakeButton("plainButton", 80);
        Choice = new QComboBox(this);
        Choice->setObjectName(QStringLiteral("choice"));
        Choice->addItems({QStringLiteral("a"), QStringLiteral("b")});
        Choice->setGeometry(210, 160, 80, 24);

        Keyboard = new TFormKeyboard(this);
        Keyboard->SetDefaultButton(OkButton);
        Keyboard->SetCancelButton(QuitButton);
        Keyboard->SetEnterPressesFocused({QuitButton});
        for (QCheckBox* box : {Box1, Box2, Box3, Box4}) {
            // The lambda holds its own copy of the pointer, as the loop variable changes with each
            // box.
            Keyboard->SetKeyDownHandler(
                box, [this, box] { Log.Entries << QStringLiteral("down:") + box->objectName(); });
            box->installEventFilter(&Log);
            connect(box, &QCheckBox::toggled, this,
                    [this, box] { Log.Entries << QStringLiteral("toggled:") + box->objectName(); });
        }
    }

    QCheckBox* MakeBox(const char* name, int top) {
        auto* box = new QCheckBox(QString::fromLatin1(name), Group);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(10, top, 80, 20);
        return box;
    }

    // Buttons log the keys they see and their clicks, but get no key-down handler, so a "down:"
    // entry names a check box.
    QPushButton* MakeButton(const char* name, int top) {
        auto* button = new QPushButton(QString::fromLatin1(name), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(210, top, 100, 30);
        button->installEventFilter(&Log);
        connect(button, &QPushButton::clicked, this,
                [this, button] { Log.Entries << QStringLiteral("click:") + button->objectName(); });
        return button;
    }

    // The form or the group is the Qt parent of the controls and deletes them; these pointers own
    // nothing.
    QGroupBox* Group;
    QCheckBox *Box1, *Box2, *Box3, *Box4;
    QComboBox* List;
    QPushButton *OkButton, *QuitButton, *PlainButton;
    QComboBox* Choice;
    TFormKeyboard* Keyboard;
    TKeyLog Log;
};

} // namespace portena::testing
