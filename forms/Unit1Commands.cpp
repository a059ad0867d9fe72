// The main window's handlers: the option interlocks, calculate, exit and clear, the exit question
// and the origin registration.

#include <array>
#include <cstddef>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "forms/Unit1.h"
#include "frame/Cues.h"
#include "origin/OriginFile.h"
#include "qtext/Text.h"
#include "tariff/Options.h"
#include "tariff/Quote.h"

namespace portena {

namespace {

TSelectionCode CodeShownIn(const QComboBox* list, TCatalogue catalogue) {
    return SelectionCodeOf(catalogue, ToUtf8(list->currentText()));
}

} // namespace

// --- Option interlocks. Each setChecked that changes a state runs that box's rule at once,
// nested; the last step of a rule sets its own box again, which the nested runs may have undone.
// Which boxes a change unchecks is the tariff's rule; showing the goods value is the window's.

namespace {

// Unchecks the boxes that the change names.
void UncheckOthers(const TOptionChange& change, const TForm1& form) {
    // The box of each TOption, in the enum's order.
    const std::array<QCheckBox*, 5> boxes{form.CheckBox1, form.CheckBox2, form.CheckBox3,
                                          form.CheckBox4, form.CheckBox5};
    for (const TOption option : change.Unchecked) {
        boxes[static_cast<std::size_t>(option)]->setChecked(false);
    }
}

} // namespace

void TForm1::CheckBox1Click() {
    UncheckOthers(ChangeOf(TOption::Express, CheckBox1->isChecked()), *this);
}

void TForm1::CheckBox2Click() {
    UncheckOthers(ChangeOf(TOption::Chilled, CheckBox2->isChecked()), *this);
}

void TForm1::CheckBox3Click() {
    const TOptionChange change = ChangeOf(TOption::DateDesignated, CheckBox3->isChecked());
    UncheckOthers(change, *this);
    if (change.CheckedAgain) {
        CheckBox3->setChecked(true);
    }
}

void TForm1::CheckBox4Click() {
    if (!CheckBox4->isChecked()) {
        return;
    }
    const TOptionChange change = ChangeOf(TOption::CollectOnDelivery, true);
    UncheckOthers(change, *this);
    Label4->hide();
    ComboBox6->hide();
    if (change.CheckedAgain) {
        CheckBox4->setChecked(true);
    }
}

void TForm1::CheckBox5Click() {
    if (CheckBox5->isChecked()) {
        const TOptionChange change = ChangeOf(TOption::CashOnDelivery, true);
        UncheckOthers(change, *this);
        ComboBox6->show();
        Label4->show();
        if (change.CheckedAgain) {
            CheckBox5->setChecked(true);
        }
    } else {
        Label4->hide();
        ComboBox6->setCurrentIndex(-1);
        ComboBox6->hide();
    }
}

void TForm1::CheckBox1KeyDown() {
    CheckBox1Click();
}

void TForm1::CheckBox2KeyDown() {
    CheckBox2Click();
}

void TForm1::CheckBox3KeyDown() {
    CheckBox3Click();
}

void TForm1::CheckBox4KeyDown() {
    CheckBox4Click();
}

void TForm1::CheckBox5KeyDown() {
    CheckBox5Click();
}

// --- Commands.

void TForm1::Button1Click() {
    TQuoteOptions options;
    options.Express = CheckBox1->isChecked();
    options.Chilled = CheckBox2->isChecked();
    options.DateDesignated = CheckBox3->isChecked();
    options.CollectOnDelivery = CheckBox4->isChecked();
    options.CashOnDelivery = CheckBox5->isChecked();
    const std::string origin = ToUtf8(ComboBox1->currentText());
    const std::string destination = ToUtf8(ComboBox2->currentText());
    const std::string weight = ToUtf8(ComboBox3->currentText());
    const std::string goodsValue = ToUtf8(ComboBox6->currentText()); // read while hidden too

    const TQuoteResult result =
        CalculateQuote(RequestOfShownTexts({origin, destination, weight, goodsValue}, options));
    Label3->setText(ToQString(result.PriceText));
    SetZoneCaption(ToQString(result.ZoneText));
    if (!result.WarningText.empty()) {
        SetZoneCaption(QString());
        ShowCuedMessage(TCueKind::cueWarning, ToQString(result.WarningText));
    }
}

void TForm1::Button2Click() {
    close();
}

void TForm1::Button3Click() {
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5}) {
        box->setChecked(false);
    }
    ComboBox2->setCurrentIndex(-1);
    ComboBox2->setFocus();
    ComboBox3->setCurrentIndex(-1);
    ComboBox6->setCurrentIndex(-1);
    Label3->setText(QString());
    SetZoneCaption(QString());
}

void TForm1::FormCloseQuery(bool& CanClose) {
    CanClose = AskExitQuestion();
}

// --- Origin registration.

void TForm1::FormCreate() {
    const std::optional<std::int32_t> number = LoadOriginCode();
    if (!number) {
        return;
    }
    if (*number >= 1 && *number <= ComboBox1->count()) {
        ComboBox1->setCurrentIndex(*number - 1);
    }
}

void TForm1::New1Click() {
    const TSelectionCode code = CodeShownIn(ComboBox1, PrefectureList);
    if (code == 0) {
        ShowCuedMessage(TCueKind::cueWarning, QStringLiteral("「発送元」を選択して下さい。"));
        return;
    }
    SaveOriginCode(code);
    ShowCuedMessage(TCueKind::cueConfirmation, QStringLiteral("「発送元」を登録しました"));
}

} // namespace portena
