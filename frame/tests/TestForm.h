#pragma once

// A small form like the calculator's, with the keyboard layer installed, that logs what the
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
class KeyLog : public QObject {
public:
    QStringList entries;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            entries << QStringLiteral("saw:") + watched->objectName() + QLatin1Char(':') +
                           QKeySequence(key->key()).toString();
        }
        return false;
    }
};

// A form like the calculator's, in miniature:
//   group: box1, box2 (hidden), box3 (disabled), box4, list
//   form:  okButton (default), quitButton (cancel, Enter presses it), plainButton, choice list
class TestForm : public QWidget {
public:
    TestForm() {
        setObjectName(QStringLiteral("form"));
        setGeometry(100, 100, 400, 300);
        group = new QGroupBox(this);
        group->setGeometry(0, 0, 200, 200);
        box1 = makeBox("box1", 10);
        box2 = makeBox("box2", 40);
        box3 = makeBox("box3", 70);
        box4 = makeBox("box4", 100);
        box2->hide();
        box3->setEnabled(false);
        list = new QComboBox(group);
        list->setObjectName(QStringLiteral("list"));
        list->addItems({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
        list->setCurrentIndex(-1);
        list->setGeometry(10, 130, 80, 24);
        okButton = makeButton("okButton", 0);
        quitButton = makeButton("quitButton", 40);
        plainButton = makeButton("plainButton", 80);
        choice = new QComboBox(this);
        choice->setObjectName(QStringLiteral("choice"));
        choice->addItems({QStringLiteral("a"), QStringLiteral("b")});
        choice->setGeometry(210, 160, 80, 24);

        keyboard = new FormKeyboard(this);
        keyboard->setDefaultButton(okButton);
        keyboard->setCancelButton(quitButton);
        keyboard->setEnterPressesFocused({quitButton});
        for (QCheckBox* box : {box1, box2, box3, box4}) {
            keyboard->setKeyDownHandler(
                box, [this, box] { log.entries << QStringLiteral("down:") + box->objectName(); });
            box->installEventFilter(&log);
            connect(box, &QCheckBox::toggled, this,
                    [this, box] { log.entries << QStringLiteral("toggled:") + box->objectName(); });
        }
    }

    QCheckBox* makeBox(const char* name, int top) {
        auto* box = new QCheckBox(QString::fromLatin1(name), group);
        box->setObjectName(QString::fromLatin1(name));
        box->setGeometry(10, top, 80, 20);
        return box;
    }

    QPushButton* makeButton(const char* name, int top) {
        auto* button = new QPushButton(QString::fromLatin1(name), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(210, top, 100, 30);
        button->installEventFilter(&log);
        connect(button, &QPushButton::clicked, this,
                [this, button] { log.entries << QStringLiteral("click:") + button->objectName(); });
        return button;
    }

    QGroupBox* group;
    QCheckBox *box1, *box2, *box3, *box4;
    QComboBox* list;
    QPushButton *okButton, *quitButton, *plainButton;
    QComboBox* choice;
    FormKeyboard* keyboard;
    KeyLog log;
};

} // namespace portena::testing
