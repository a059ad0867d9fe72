// The calculator window on the offscreen platform: layout, option interlocks, calculate, clear
// and exit, and the origin registration file at start and at save.

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

#include <cmath>
#include <memory>

#include "forms/Unit1.h"
#include "frame/BoldLabel.h"
#include "frame/testing/TestFiles.h"
#include "frame/testing/UiTest.h"

using portena::TForm1;
using portena::testing::ReadFile;
using portena::testing::TUiFixture;
using portena::testing::WriteFile;

namespace {

// Events in fixture.Cues are plain strings, sounds and boxes alike. The tests compare the whole
// list, so both the wording and the order count: a sound is expected ahead of the warning,
// question or confirmation that it goes with.
const QString WarningSound = QStringLiteral("sound:SystemQuestion");
const QString DefaultSound = QStringLiteral("sound:SystemDefault");

// n counts from 1 to 5, as in the member names, so box 3 is boxes[2]. There is no range check; the
// callers pass digits from the test tables or a loop from 1 to 5.
QCheckBox* Box(TForm1& form, int n) {
    QCheckBox* const boxes[] = {form.CheckBox1, form.CheckBox2, form.CheckBox3, form.CheckBox4,
                                form.CheckBox5};
    return boxes[n - 1];
}

// The five boxes as "0"/"1", CheckBox1 first.
QString BoxStates(TForm1& form) {
    QString states;
    for (int n = 1; n <= 5; ++n) {
        // The string puts CheckBox1 leftmost. With express and cash on delivery checked it reads
        // "10001".
        states += Box(form, n)->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
    }
    return states;
}

// An empty text stands for "nothing picked" and sets index -1. The item texts must match exactly,
// including the leading space of " 2kg迄".
void Pick(QComboBox* list, const QString& text) {
    list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text));
    // findText gives -1 for an unknown item, which leaves the list empty, so this comparison
    // catches a misspelt row. A failure here is recorded but returns only from Pick; the calling
    // test runs on.
    QCOMPARE(list->currentText(), text);
}

QString ShownText(QWidget* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) {
        return label->text();
    }
    // QAbstractButton covers the push buttons and the check boxes in one branch.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        return button->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(control)) {
        return group->title();
    }
    // Combo boxes end up here. The null string compares equal to the "" in their rows of
    // controls_data.
    return {};
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot once for each row
// that its _data partner adds. Each test builds a TUiFixture first and the form second, so the
// form is destroyed while the fixture still exists, and no state passes from one test to the next.
class TestUnit1 : public QObject {
    Q_OBJECT
private slots:
    void windowSettings();
    void controls_data();
    void controls();
    void lists_data();
    void lists();
    void dropDowns_data();
    void dropDowns();
    void captionsDrawnWhole_data();
    void captionsDrawnWhole();
    void boldCaptionAtEveryScale_data();
    void boldCaptionAtEveryScale();
    void boldCaptionOnTheScreen();
    void zoneLabelKeepsItsPlace_data();
    void zoneLabelKeepsItsPlace();
    void menus();
    void accessibleNames();
    void interlocks_data();
    void interlocks();
    void calculate_data();
    void calculate();
    void calculateAgainWithoutDestination();
    void clearWithCashOnDelivery();
    void exitQuestion_data();
    void exitQuestion();
    void originAtStart_data();
    void originAtStart();
    void originSave_data();
    void originSave();
    void saveAfterFailedLoad();
};

void TestUnit1::windowSettings() {
    TUiFixture fixture(this);
    TForm1 form;
    QCOMPARE(form.windowTitle(), QStringLiteral("ポルテナVer.1.82(2003/10)"));
    // The size is that of the client area without the menu bar. The lowest control in
    // controls_data is Label2, ending at 145 + 28 = 173, and the rightmost are the buttons, ending
    // at 242 + 95 = 337, so the designed layout just fits.
    QCOMPARE(form.centralWidget()->size(), QSize(343, 174));
    QCOMPARE(form.layout()->sizeConstraint(), QLayout::SetFixedSize);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(form.font().family(), QStringLiteral("IPAPGothic"));
    // pixelSize() is -1 for a font set in points, so this also proves that the size is given in
    // pixels and does not follow the screen's resolution.
    QCOMPARE(form.font().pixelSize(), 13);
    QVERIFY(form.Button1->isDefault());

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // SetFixedSize takes effect when the layout is activated, so the equal limits are checked only
    // after the window is shown.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QCOMPARE(form.focusWidget(), form.ComboBox1);
    // A child of a hidden window reports isVisible() false whatever its own state, so these two
    // checks mean something only after show().
    QVERIFY(!form.Label4->isVisible());
    QVERIFY(!form.ComboBox6->isVisible());
    QCOMPARE(BoxStates(form), QStringLiteral("00000"));
    QVERIFY(fixture.Cues.Events.isEmpty());
}

// The row name is the control's object name, by which controls() finds it. The geometry is
// relative to the parent: Label4 at (90, 38) inside GroupBox1 at (8, 55) lies at (98, 93) in the
// client area.
void TestUnit1::controls_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("hand");
    QTest::addColumn<QString>("hint");

    const QString client = QStringLiteral("ClientArea");
    const QString group = QStringLiteral("GroupBox1");
    const QString pg = QStringLiteral("IPAPGothic");
    const QString g = QStringLiteral("IPAGothic");
    const QString originHint = QStringLiteral("差出す郵便局の所在する県を指定してください");
    const QString destinationHint =
        QStringLiteral("「市内」とは同一市町村内、東京23区内又は\n"
                       "同一の郵便局の配達区内で発着するものをいいます");
    const QString weightHint =
        QStringLiteral("重さは３０kg迄です\n大きさは長さ=1ｍ以内、たて+横+高さ=1.7ｍ以内です");
    const QString goodsHint = QStringLiteral(
        "品代は50万円迄としました\n請求額は最高200万円迄\n30万円以上は窓口での受取りとなります");

    // clang-format off
    QTest::newRow("Label1") << client << QRect(17, 3, 57, 19) << "発送元" << pg << 19 << false << false << originHint;
    QTest::newRow("Label2") << client << QRect(8, 145, 75, 28) << "料金￥" << "IPAMincho" << 24 << true << false << "送料に手数料等を合わせた金額です";
    QTest::newRow("Label3") << client << QRect(86, 141, 63, 26) << "" << "Liberation Serif" << 27 << true << false << "";
    QTest::newRow("Label5") << client << QRect(95, 3, 56, 19) << "お届先" << pg << 19 << false << false << destinationHint;
    QTest::newRow("Label6") << client << QRect(180, 3, 34, 19) << "重さ" << pg << 19 << false << false << weightHint;
    QTest::newRow("Label7") << client << QRect(154, 147, 11, 21) << "" << g << 21 << false << false << "地帯は１～４迄です。\n「市内」の場合は表示しません。";
    QTest::newRow("ComboBox1") << client << QRect(8, 24, 72, 24) << "" << pg << 16 << false << true << originHint;
    QTest::newRow("ComboBox2") << client << QRect(85, 24, 72, 24) << "" << pg << 16 << false << true << destinationHint;
    QTest::newRow("ComboBox3") << client << QRect(162, 24, 72, 24) << "" << g << 16 << false << true << weightHint;
    QTest::newRow("Button1") << client << QRect(242, 5, 95, 85) << "計算" << pg << 19 << false << true << "このボタンを押すまで計算はしません";
    QTest::newRow("Button2") << client << QRect(242, 95, 95, 35) << "終了" << pg << 16 << false << true << "";
    QTest::newRow("GroupBox1") << client << QRect(8, 55, 227, 85) << "特殊取扱の料金等" << pg << 15 << false << false << "";
    QTest::newRow("Label4") << group << QRect(90, 38, 30, 15) << "品代" << pg << 15 << false << false << goodsHint;
    QTest::newRow("ComboBox6") << group << QRect(124, 35, 90, 24) << "" << g << 16 << false << true << goodsHint;
    QTest::newRow("CheckBox1") << group << QRect(8, 38, 50, 19) << "速達" << pg << 15 << false << true << "料金は重さにより変わります\n2kg迄=310円、4kg迄=460円、30kg迄=570円";
    QTest::newRow("CheckBox2") << group << QRect(8, 64, 80, 17) << "保冷郵便" << pg << 15 << false << true << "料金は重さにより変わります\n4kg迄=190円、8kg迄=340円、30kg迄=640円\n配達を行う郵便局と一部の無集配郵便局で取扱います\n保冷の場合大きさは長さ=1ｍ以内、たて+横+高さ=1.5ｍ以内です";
    QTest::newRow("CheckBox3") << group << QRect(124, 64, 97, 17) << "配達日指定" << pg << 15 << false << true << "手数料は５０円です\n配達日は原則として差出日の3日後から10日以内の日です\n12月26日から翌年1月5日迄の指定はできません";
    QTest::newRow("CheckBox4") << group << QRect(8, 15, 65, 17) << "着払い" << pg << 15 << false << true << "手数料は２０円です\n料金後納・私書箱配達は除いています";
    QTest::newRow("CheckBox5") << group << QRect(124, 15, 85, 17) << "代金引換" << pg << 15 << false << true << "「普通為替」のみで計算\n料金は品代により変わります";
    QTest::newRow("Button3") << client << QRect(242, 135, 95, 35) << "クリア" << pg << 16 << false << true << "｢発送元｣を除く全ての項目を初期状態に戻します";
    // clang-format on
}

void TestUnit1::controls() {
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, hand);
    QFETCH(QString, hint);

    TUiFixture fixture(this);
    TForm1 form;
    // The lookup searches all descendants, so a control placed in the wrong parent is still found,
    // and the parent comparison below reports where it is.
    auto* control = form.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control != nullptr);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(ShownText(control), text);
    QCOMPARE(control->font().family(), family);
    QCOMPARE(control->font().pixelSize(), pixels);
    QCOMPARE(control->font().bold(), bold);
    // A widget with no cursor of its own takes its parent's, so a hand set on the group box or the
    // client area would show up in the label rows, which expect the arrow.
    QCOMPARE(control->cursor().shape(), hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QCOMPARE(control->toolTip(), hint);
    if (qobject_cast<QLabel*>(control) != nullptr) {
        QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    }
}

// Here too the row name is the object name. ComboBox2 has one item more than ComboBox1 because
// "市内" comes first, so the same last item, 沖縄, is at index 47 there and at index 46 in ComboBox1.
void TestUnit1::lists_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");

    QTest::newRow("ComboBox1") << 47 << 21 << "北海道"
                               << "沖縄";
    QTest::newRow("ComboBox2") << 48 << 21 << "市内"
                               << "沖縄";
    QTest::newRow("ComboBox3") << 12 << 11 << " 2kg迄"
                               << "30kg迄";
    QTest::newRow("ComboBox6") << 11 << 11 << " 1万円迄"
                               << "50万円迄";
}

void TestUnit1::lists() {
    QFETCH(int, count);
    QFETCH(int, rows);
    QFETCH(QString, first);
    QFETCH(QString, last);

    TUiFixture fixture(this);
    TForm1 form;
    auto* list = form.findChild<QComboBox*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(list != nullptr);
    QVERIFY(!list->isEditable());
    QCOMPARE(list->count(), count);
    QCOMPARE(list->maxVisibleItems(), rows);
    QCOMPARE(list->itemText(0), first);
    QCOMPARE(list->itemText(count - 1), last);
    // A new list must have no pick at all. Qt selects the first item by itself when items are
    // added to an empty list, so the index has to be set back to -1 after filling.
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), QString());
}

// A scroll bar is expected where lists_data has more items than rows: 47 and 48 against 21, and 12
// against 11. ComboBox6 has 11 items for 11 rows and needs none.
void TestUnit1::dropDowns_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("scrolls");

    QTest::newRow("ComboBox1") << 21 << true;
    QTest::newRow("ComboBox2") << 21 << true;
    QTest::newRow("ComboBox3") << 11 << true;
    QTest::newRow("ComboBox6") << 11 << false;
}

// Dropped down, a list shows its rows, and a scroll bar where more items follow.
void TestUnit1::dropDowns() {
    QFETCH(int, rows);
    QFETCH(bool, scrolls);

    TUiFixture fixture(this);
    TForm1 form;
    form.show();
    form.CheckBox5->click(); // shows the goods-value list
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* list = form.findChild<QComboBox*>(QString::fromLatin1(QTest::currentDataTag()));
    list->showPopup();
    QAbstractItemView* view = list->view();
    // The popup may need a few turns of the event loop to appear, so the check is repeated until
    // it holds or times out. The scroll bar and the row height are read only after that.
    QTRY_VERIFY(view->isVisible());
    QCOMPARE(view->verticalScrollBar()->isVisible(), scrolls);
    // Integer division drops a partly shown row, so the quotient is the number of whole rows in
    // view. It relies on the rows being equally high.
    QCOMPARE(view->viewport()->height() / view->sizeHintForRow(0), rows);
    list->hidePopup();
}

// The ink of a label's text, counted pixel by pixel.
int InkOf(const QImage& image, QRgb background) {
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // A pixel counts as 1 as soon as it differs from the background, so a faint smoothed
            // edge weighs as much as a solid stroke. That makes the count sensitive to a cut-off
            // edge but useless for judging boldness, which is what WeightOf measures.
            ink += image.pixel(x, y) != background ? 1 : 0;
        }
    }
    return ink;
}

void TestUnit1::captionsDrawnWhole_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("scale");
    // Five captions at four scales make 20 rows, named like "Label1 at 1.25". Label3 and Label7
    // are left out, as they start without text.
    for (const char* name : {"Label1", "Label2", "Label4", "Label5", "Label6"}) {
        for (const qreal scale : {1.0, 1.25, 1.5, 2.0}) {
            QTest::addRow("%s at %g", name, scale) << QString::fromLatin1(name) << scale;
        }
    }
}

// A widget as a screen of the given scale shows it.
QImage Rendered(QWidget* widget, qreal scale) {
    // The image is sized in device pixels: a 57 x 19 label at scale 1.25 gives 71.25 x 23.75,
    // which toSize() rounds to 71 x 24.
    QImage image((QSizeF(widget->size()) * scale).toSize(), QImage::Format_RGB32);
    // With the ratio set, painting is done in logical coordinates and scaled up to the device
    // pixels. It must be set before render(), or the text would be drawn at scale 1 in one corner.
    image.setDevicePixelRatio(scale);
    image.fill(widget->palette().window().color());
    // DrawChildren alone leaves out the window background, so the fill above decides the colour
    // behind the text, and the callers can tell ink from background.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Each caption shows every pixel of its text at every screen scale: as much ink as the same
// text in a roomy label.
void TestUnit1::captionsDrawnWhole() {
    QFETCH(QString, name);
    QFETCH(qreal, scale);

    TUiFixture fixture(this);
    TForm1 form;
    form.CheckBox5->click(); // shows 品代
    auto* label = form.findChild<QLabel*>(name);
    QVERIFY(label != nullptr);

    // The same text drawn unclipped, on whole pixels as the label draws it: a label clips its
    // text to its contents, so a roomy label with margins would cut the same rows.
    QImage whole((QSizeF(label->size() + QSize(40, 40)) * scale).toSize(), QImage::Format_RGB32);
    whole.setDevicePixelRatio(scale);
    whole.fill(label->palette().window().color());
    {
        QPainter painter(&whole);
        painter.setPen(label->palette().windowText().color());
        // drawText takes the baseline, not the top edge, so the ascent is added to bring the top
        // of the glyphs about 20 pixels down.
        const QPoint baseline(20, 20 + QFontMetrics(label->font()).ascent());
        // The reference must be drawn by the routine that fits the label's class. Plain drawText
        // in place of DrawBoldText would give other ink for a TBoldLabel, and the counts would
        // differ without any clipping.
        if (dynamic_cast<portena::TBoldLabel*>(label) != nullptr) {
            portena::DrawBoldText(painter, baseline, label->font(), label->text());
        } else {
            painter.setFont(label->font());
            painter.drawText(baseline, label->text());
        }
    }
    // The corner lies in the empty margin, so it is pure background. The same value serves for the
    // label's own image, which Rendered fills with the same palette colour.
    const QRgb background = whole.pixel(0, 0);
    // Without this check, a caption that draws nothing would pass, since 0 equals 0.
    QVERIFY(InkOf(whole, background) > 0);
    // Only the counts are compared, so the two texts may stand at different places in their
    // images. A single row or column of ink cut off the label lowers its count and fails the test.
    QCOMPARE(InkOf(Rendered(label, scale), background), InkOf(whole, background));
}

// How much ink an image of text holds: each pixel's darkening of the background, in pixels of
// full ink per logical pixel, so that images of one text at two scales compare.
double WeightOf(const QImage& image) {
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // The top left pixel is taken as background, so the text must not reach that corner. For a
    // grey pixel value() equals the byte read from the scan line below.
    const int background = grey.pixelColor(0, 0).value();
    double ink = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            ink += std::abs(background - row[x]);
        }
    }
    // Dividing by 255 turns the sum into pixels of full ink, and dividing by the squared ratio
    // turns device pixels into logical ones. One black logical pixel on white at scale 2 covers
    // four device pixels: 4 * 255 / 255 / 4 = 1.
    return ink / 255 / (image.devicePixelRatio() * image.devicePixelRatio());
}

// The same caption in the same face, size and place, not bold.
std::unique_ptr<QLabel> RegularTwin(const QLabel* label) {
    // The twin has no parent, so the unique_ptr is its only owner. It is a plain QLabel, which
    // draws through Qt and not through TBoldLabel.
    auto twin = std::make_unique<QLabel>(label->text());
    QFont font = label->font();
    font.setBold(false);
    twin->setFont(font);
    twin->setAlignment(label->alignment());
    // With the same size and alignment, both images have the same area and the text has the same
    // room, so a difference in weight comes from the strokes.
    twin->resize(label->size());
    return twin;
}

// Scale 1 has no row because the test measures it in each row as the reference.
void TestUnit1::boldCaptionAtEveryScale_data() {
    QTest::addColumn<qreal>("scale");
    for (const qreal scale : {1.25, 1.5, 2.0, 3.0}) {
        QTest::addRow("at %g", scale) << scale;
    }
}

// 料金￥ is as much bolder than its regular twin at every screen scale as it is at scale 1.
// IPAMincho has no bold face, and the bold that Qt makes for it is thinner on a scaled screen.
void TestUnit1::boldCaptionAtEveryScale() {
    QFETCH(qreal, scale);
    TUiFixture fixture(this);
    TForm1 form;
    const std::unique_ptr<QLabel> regular = RegularTwin(form.Label2);
    // Dividing by the twin's weight cancels what both share: the text, its size, the colours and
    // the way glyphs are smoothed at that scale. What remains is how much heavier the bold is.
    const double atOne = WeightOf(Rendered(form.Label2, 1)) / WeightOf(Rendered(regular.get(), 1));
    const double scaled =
        WeightOf(Rendered(form.Label2, scale)) / WeightOf(Rendered(regular.get(), scale));
    // Guards the comparison below: a caption not bold at either scale would give about 1 against 1
    // and pass.
    QVERIFY2(atOne > 1.4, qPrintable(QString::number(atOne)));
    // Five per cent of leeway allows for rounding to device pixels. If the bold weighs 2.0 times
    // the regular text at scale 1, it must weigh more than 1.9 times at the tested scale.
    QVERIFY2(scaled > 0.95 * atOne,
             qPrintable(QStringLiteral("%1 at %2, %3 at 1").arg(scaled).arg(scale).arg(atOne)));
}

// The same as the screen shows it, at the scale that QT_SCALE_FACTOR or QT_FONT_DPI gives it.
void TestUnit1::boldCaptionOnTheScreen() {
    TUiFixture fixture(this);
    TForm1 form;
    const std::unique_ptr<QLabel> regular = RegularTwin(form.Label2);
    // grab() renders at the device pixel ratio the widget has on its screen, unlike Rendered,
    // where the test chooses it. WeightOf reads the ratio from the image, so the same limit serves
    // for any ratio.
    const QImage bold = form.Label2->grab().toImage();
    const double weight = WeightOf(bold) / WeightOf(regular->grab().toImage());
    // Twice the regular ink at scale 1; Qt's own bold gives one and a half times at scale 2.
    QVERIFY2(weight > 1.8, qPrintable(QStringLiteral("%1 at a device pixel ratio of %2")
                                          .arg(weight)
                                          .arg(bold.devicePixelRatio())));
}

// Three ways for the zone to become empty: cleared after a valid calculation, a calculation
// refused for want of a destination, and a valid calculation to 市内, which has no zone text.
void TestUnit1::zoneLabelKeepsItsPlace_data() {
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("clear");

    QTest::newRow("after クリア") << "大阪" << true;
    QTest::newRow("after a warning") << "" << false;
    QTest::newRow("after 市内") << "市内" << false;
}

// While it shows no zone, the zone label keeps its designed place, where its hint is found.
void TestUnit1::zoneLabelKeepsItsPlace() {
    QFETCH(QString, destination);
    QFETCH(bool, clear);

    TUiFixture fixture(this);
    TForm1 form;
    form.show();
    Pick(form.ComboBox1, QStringLiteral("東京"));
    Pick(form.ComboBox2, QStringLiteral("大阪"));
    Pick(form.ComboBox3, QStringLiteral(" 2kg迄"));
    form.Button1->click();
    // The first calculation must have widened the label beyond its designed 11 pixels. Otherwise
    // the checks at the end would not show that an emptied label goes back to its place.
    QVERIFY(form.Label7->width() > 11);

    Pick(form.ComboBox2, destination);
    form.Button1->click();
    if (clear) {
        form.Button3->click();
    }

    QCOMPARE(form.Label7->text(), QString());
    QCOMPARE(form.Label7->pos(), QPoint(154, 147));
    QVERIFY(form.Label7->width() >= 11 && form.Label7->height() >= 21);
    QVERIFY(!form.Label7->toolTip().isEmpty());
    // The point (159, 157) lies inside the designed area, x from 154 to 164 and y from 147 to 167.
    // mapTo adds the offset of the client area within the form. childAt finds the visible child on
    // top, so a hidden, shrunk or covered label fails here, and its hint could not be reached.
    QCOMPARE(form.childAt(form.centralWidget()->mapTo(&form, QPoint(159, 157))), form.Label7);
}

void TestUnit1::menus() {
    TUiFixture fixture(this);
    TForm1 form;
    QCOMPARE(form.menuBar(), form.MainMenu1);

    // Each menu: its title, then its items by name and caption.
    const QList<QStringList> expected = {{"File1", "ﾌｧｲﾙ(&F)", "New1", "発送元登録"},
                                         {"S1", "ショートカット(&S)", "N1", "ﾃﾞｽｸﾄｯﾌﾟに登録", "N2",
                                          "スタートに登録", "Delete1", "削除"},
                                         {"Window1", "ﾍﾙﾌﾟ(&H)", "NewWindow1", "readme.txtを読む",
                                          "N6", "", "Hide1", "作者のﾎｰﾑﾍﾟｰｼﾞ", "Show1",
                                          "ゆうびんﾎｰﾑﾍﾟｰｼﾞ", "N7", "小包追跡のﾍﾟｰｼﾞ"},
                                         {"K1", "ﾂｰﾙ(&T)", "N3", "簡単小包追跡"}};
    // Each inner list is flat: the menu's name and title, then name and caption in turn for the
    // items. Comparing whole lists also catches an extra, missing or moved item.
    QList<QStringList> actual;
    for (QAction* top : form.MainMenu1->actions()) {
        QMenu* menu = top->menu();
        QVERIFY(menu != nullptr);
        QStringList entry{menu->objectName(), menu->title()};
        for (QAction* item : menu->actions()) {
            entry << item->objectName() << item->text();
            // The letters marked with & in the titles are mnemonics, not shortcuts, so they do not
            // count here.
            QVERIFY(item->shortcut().isEmpty());
            QVERIFY(item->isEnabled() && item->isVisible() && !item->isCheckable());
        }
        actual << entry;
    }
    QCOMPARE(actual, expected);
    // A separator has an empty caption in the list above, which an ordinary item without text
    // would have as well; only this check tells them apart.
    QVERIFY(form.N6->isSeparator());
}

void TestUnit1::accessibleNames() {
    TUiFixture fixture(this);
    TForm1 form;
    // The lists have no caption of their own, so each must be given the text of the label that
    // belongs to it.
    const std::pair<QWidget*, QString> named[] = {
        {form.ComboBox1, "発送元"}, {form.ComboBox2, "お届先"},
        {form.ComboBox3, "重さ"},   {form.ComboBox6, "品代"},
        {form.Button1, "計算"},     {form.Button2, "終了"},
        {form.Button3, "クリア"},   {form.CheckBox1, "速達"},
        {form.CheckBox4, "着払い"}, {form.GroupBox1, "特殊取扱の料金等"},
        {form.Label1, "発送元"},    {form.Label2, "料金￥"}};
    for (const auto& [control, name] : named) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        QVERIFY(face != nullptr);
        QCOMPARE(face->text(QAccessible::Name), name);
    }
    // The result labels are named by what they show, so that readers hear the charge.
    form.Label3->setText(QStringLiteral("710"));
    // The text is changed after construction and the name must follow. A fixed accessible name on
    // Label3 would take the place of its text and fail here.
    QCOMPARE(QAccessible::queryAccessibleInterface(form.Label3)->text(QAccessible::Name),
             QStringLiteral("710"));
}

// Steps: "cN" clicks box N, "sN=0|1" sets its state from code, "kN" runs its key-down rule,
// "gK" picks the K-th goods value (0-based). The log lists each change of state once the rules
// that it started have run, so nested changes come before the one that caused them.
void TestUnit1::interlocks_data() {
    // The states are read as by BoxStates, and goods is the index in ComboBox6, with -1 for no
    // pick.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("states");
    QTest::addColumn<bool>("goodsShown");
    QTest::addColumn<int>("goods");
    QTest::addColumn<QString>("log");

    // clang-format off
    QTest::newRow("express alone") << "c1" << "10000" << false << -1 << "1+";
    QTest::newRow("express and chilled together") << "c1 c2" << "11000" << false << -1 << "1+ 2+";
    // How the last click logs: checking 3 unchecks 1, whose own rule unchecks 3 (3-), and only
    // then is 1- written. Box 2 follows with 2-. Box 3 is then set again (3+), and the click that
    // began it all is logged last, as the second 3+.
    QTest::newRow("date over express and chilled") << "c1 c2 c3" << "00100" << false << -1 << "1+ 2+ 3- 1- 2- 3+ 3+";
    QTest::newRow("date over express") << "c1 c3" << "00100" << false << -1 << "1+ 3- 1- 3+ 3+";
    QTest::newRow("express over date") << "c3 c1" << "10000" << false << -1 << "3+ 3- 1+";
    QTest::newRow("chilled over date") << "c3 c2" << "01000" << false << -1 << "3+ 3- 2+";
    QTest::newRow("unchecking date") << "c3 c3" << "00000" << false << -1 << "3+ 3-";
    QTest::newRow("cash shows the goods list") << "c5" << "00001" << true << -1 << "5+";
    // Collect and cash exclude each other. Cash goes off inside the change of box 4, so 5- comes
    // before 4+, and the goods value picked by g3 falls back to -1 with the list hidden.
    QTest::newRow("collect over cash clears goods") << "c5 g3 c4" << "00010" << false << -1 << "5+ 5- 4+";
    QTest::newRow("cash over collect") << "c4 c5" << "00001" << true << -1 << "4+ 4- 5+";
    QTest::newRow("cash again has no goods") << "c5 g3 c5 c5" << "00001" << true << -1 << "5+ 5- 5+";
    QTest::newRow("goods kept while cash") << "c5 g10" << "00001" << true << 10 << "5+";
    QTest::newRow("code sets date") << "s1=1 s3=1" << "00100" << false << -1 << "1+ 3- 1- 3+ 3+";
    // setChecked with the state a box already has emits no signal, so only the click on box 4
    // appears in the log.
    QTest::newRow("same state runs nothing") << "s1=0 s5=0 c4 s4=1" << "00010" << false << -1 << "4+";
    // The key-down rule alone unchecks the date and leaves box 1 as it was; checking the box would
    // be a separate step.
    QTest::newRow("key on express unchecks date") << "c3 k1" << "00000" << false << -1 << "3+ 3-";
    QTest::newRow("key on chilled unchecks date") << "c3 k2" << "00000" << false << -1 << "3+ 3-";
    // By the time of k1 the second c1 has already unchecked the date, so the key rule finds
    // nothing to change and adds nothing to the log.
    QTest::newRow("key on checked express") << "c1 c3 c1 k1" << "10000" << false << -1 << "1+ 3- 1- 3+ 3+ 3- 1+";
    QTest::newRow("key on date changes nothing") << "c3 k3" << "00100" << false << -1 << "3+";
    QTest::newRow("key on collect changes nothing") << "c4 k4" << "00010" << false << -1 << "4+";
    QTest::newRow("key on cash keeps goods") << "c5 g2 k5" << "00001" << true << 2 << "5+";
    QTest::newRow("key on unchecked cash") << "k5 k4 k3" << "00000" << false << -1 << "";
    // clang-format on
}

void TestUnit1::interlocks() {
    QFETCH(QString, steps);
    QFETCH(QString, states);
    QFETCH(bool, goodsShown);
    QFETCH(int, goods);
    QFETCH(QString, log);

    TUiFixture fixture(this);
    TForm1 form;
    // The window must be shown, or the visibility checks on Label4 and ComboBox6 would read false
    // in every row.
    form.show();
    QStringList changes;
    for (int n = 1; n <= 5; ++n) {
        // Qt calls slots in the order of connection. These are connected after the form's
        // constructor has run, so slots that it connected to the same signal come first and nested
        // changes are logged before the outer one.
        connect(Box(form, n), &QCheckBox::toggled, this, [&changes, n](bool checked) {
            changes << QString::number(n) + (checked ? QLatin1Char('+') : QLatin1Char('-'));
        });
    }
    // The rules are called directly through member pointers, without a key event, so a step runs
    // the rule and nothing that a real key press would do besides. The order must match the box
    // numbers.
    void (TForm1::*const keyDown[])() = {&TForm1::CheckBox1KeyDown, &TForm1::CheckBox2KeyDown,
                                         &TForm1::CheckBox3KeyDown, &TForm1::CheckBox4KeyDown,
                                         &TForm1::CheckBox5KeyDown};
    for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // One digit is enough for a box number. Goods values can have two, so the 'g' step reads
        // everything after the letter: "g10" picks index 10, the last of 11.
        const int n = step.mid(1, 1).toInt();
        switch (step.at(0).toLatin1()) {
        case 'c':
            Box(form, n)->click();
            break;
        case 's':
            // Only the last character decides the state: "s1=0" unchecks box 1, although a 1
            // stands in the step.
            Box(form, n)->setChecked(step.endsWith(QLatin1Char('1')));
            break;
        case 'k':
            (form.*keyDown[n - 1])();
            break;
        case 'g':
            form.ComboBox6->setCurrentIndex(step.mid(1).toInt());
            break;
        default:
            QFAIL("unknown step");
        }
    }
    QCOMPARE(BoxStates(form), states);
    QCOMPARE(form.ComboBox6->isVisible(), goodsShown);
    QCOMPARE(form.Label4->isVisible(), goodsShown);
    QCOMPARE(form.ComboBox6->currentIndex(), goods);
    QCOMPARE(changes.join(QLatin1Char(' ')), log);
    QVERIFY(fixture.Cues.Events.isEmpty());
}

// Boxes: the boxes to click, in order; "g" picks the highest goods value in between.
void TestUnit1::calculate_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("weight");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("missing");

    // clang-format off
    QTest::newRow("Tokyo to Osaka") << "東京" << "大阪" << " 2kg迄" << "" << "710" << "第2地帯" << "";
    QTest::newRow("Tokyo within the prefecture, express") << "東京" << "東京" << " 2kg迄" << "1" << "920" << "第1地帯" << "";
    QTest::newRow("Osaka to Tokyo, chilled") << "大阪" << "東京" << " 8kg迄" << "2" << "1450" << "第2地帯" << "";
    // The two fees are those in the hints of controls_data: 50 for the date and 20 for collect, so
    // 710 + 70 = 780. Neither box excludes the other.
    QTest::newRow("date and collect") << "東京" << "大阪" << " 2kg迄" << "3 4" << "780" << "第2地帯" << "";
    QTest::newRow("local has no zone text") << "新潟" << "市内" << "30kg迄" << "" << "1470" << "" << "";
    // The fees for 30 kg are 570 for express and 640 for chilled. Of the 4680 that leaves 3470 for
    // the parcel and the cash on delivery with the highest goods value.
    QTest::newRow("express, chilled, cash") << "北海道" << "沖縄" << "30kg迄" << "1 2 5 g" << "4680" << "第4地帯" << "";
    QTest::newRow("nothing picked") << "" << "" << "" << "" << "" << "" << "｢発送元｣｢お届先｣｢重さ｣";
    QTest::newRow("no origin") << "" << "大阪" << " 2kg迄" << "" << "" << "" << "｢発送元｣";
    QTest::newRow("no destination") << "東京" << "" << " 2kg迄" << "" << "" << "" << "｢お届先｣";
    // Origin and destination would be enough for a zone, yet a refused calculation leaves both
    // result labels empty.
    QTest::newRow("no weight empties the zone") << "東京" << "大阪" << "" << "1" << "" << "" << "｢重さ｣";
    QTest::newRow("cash without goods value") << "東京" << "大阪" << " 2kg迄" << "5" << "" << "" << "｢品代｣";
    // The missing entries are named in one message, in the fixed order origin, destination,
    // weight, goods value. The goods value is asked for only while cash on delivery is checked.
    QTest::newRow("cash and nothing else") << "" << "" << "" << "5" << "" << "" << "｢発送元｣｢お届先｣｢重さ｣｢品代｣";
    // The second click on box 5 drops cash together with its goods value, so the price is the same
    // 710 as in the first row and nothing is reported missing.
    QTest::newRow("goods value gone with cash") << "東京" << "大阪" << " 2kg迄" << "5 g 5" << "710" << "第2地帯" << "";
    // clang-format on
}

void TestUnit1::calculate() {
    QFETCH(QString, origin);
    QFETCH(QString, destination);
    QFETCH(QString, weight);
    QFETCH(QString, boxes);
    QFETCH(QString, price);
    QFETCH(QString, zone);
    QFETCH(QString, missing);

    TUiFixture fixture(this);
    TForm1 form;
    form.show();
    Pick(form.ComboBox1, origin);
    Pick(form.ComboBox2, destination);
    Pick(form.ComboBox3, weight);
    for (const QString& step : boxes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("g")) {
            form.ComboBox6->setCurrentIndex(form.ComboBox6->count() - 1);
        } else {
            Box(form, step.toInt())->click();
        }
    }
    // The states are taken after the clicks, because the interlocks may have changed boxes that
    // the row had checked earlier.
    const QString statesBefore = BoxStates(form);
    // click() from code does not move the focus, so if it is elsewhere at the end, the form's own
    // handler has moved it.
    form.ComboBox3->setFocus();

    form.Button1->click();

    QCOMPARE(form.Label3->text(), price);
    QCOMPARE(form.Label7->text(), zone);
    const QStringList cues =
        missing.isEmpty() ? QStringList()
                          : QStringList{WarningSound, QStringLiteral("warning:") + missing +
                                                          QStringLiteral("\nが選択されていません")};
    QCOMPARE(fixture.Cues.Events, cues);
    // The picks, the boxes and the focus stay.
    QCOMPARE(form.ComboBox1->currentText(), origin);
    QCOMPARE(form.ComboBox2->currentText(), destination);
    QCOMPARE(form.ComboBox3->currentText(), weight);
    QCOMPARE(BoxStates(form), statesBefore);
    QCOMPARE(form.focusWidget(), form.ComboBox3);
}

void TestUnit1::calculateAgainWithoutDestination() {
    TUiFixture fixture(this);
    TForm1 form;
    Pick(form.ComboBox1, QStringLiteral("東京"));
    Pick(form.ComboBox2, QStringLiteral("大阪"));
    Pick(form.ComboBox3, QStringLiteral(" 2kg迄"));
    form.Button1->click();
    QCOMPARE(form.Label7->text(), QStringLiteral("第2地帯"));
    // Both results must be there first; otherwise the empty labels below would prove nothing about
    // removing an earlier result.
    QVERIFY(form.Label7->width() > 11);

    Pick(form.ComboBox2, QString());
    form.Button1->click();
    QCOMPARE(form.Label3->text(), QString());
    QCOMPARE(form.Label7->text(), QString());
    // The list covers both calculations, so it also shows that the first one raised no cue.
    QCOMPARE(fixture.Cues.Events,
             QStringList({WarningSound, QStringLiteral("warning:｢お届先｣\nが選択されていません")}));
}

void TestUnit1::clearWithCashOnDelivery() {
    TUiFixture fixture(this);
    TForm1 form;
    form.show();
    Pick(form.ComboBox1, QStringLiteral("東京"));
    Pick(form.ComboBox2, QStringLiteral("大阪"));
    Pick(form.ComboBox3, QStringLiteral("10kg迄"));
    // Boxes 1, 2 and 5 can be checked together, so clearing has several boxes, a visible goods
    // list and a result to undo at once.
    form.CheckBox1->click();
    form.CheckBox2->click();
    form.CheckBox5->click();
    Pick(form.ComboBox6, QStringLiteral("10万円迄"));
    form.Button1->click();
    QVERIFY(!form.Label3->text().isEmpty());
    // Puts the focus away from ComboBox2, so that finding it there afterwards is the work of the
    // clear button.
    form.Button1->setFocus();

    form.Button3->click();

    QCOMPARE(BoxStates(form), QStringLiteral("00000"));
    QVERIFY(!form.Label4->isVisible());
    QVERIFY(!form.ComboBox6->isVisible());
    QCOMPARE(form.ComboBox6->currentIndex(), -1);
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("東京"));
    QCOMPARE(form.ComboBox2->currentIndex(), -1);
    QCOMPARE(form.ComboBox3->currentIndex(), -1);
    QCOMPARE(form.focusWidget(), form.ComboBox2);
    QCOMPARE(form.Label3->text(), QString());
    QCOMPARE(form.Label7->text(), QString());
    QVERIFY(fixture.Cues.Events.isEmpty());
}

void TestUnit1::exitQuestion_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("byButton");

    QTest::newRow("yes, exit button") << true << true;
    QTest::newRow("no, exit button") << false << true;
    QTest::newRow("yes, close box") << true << false;
    QTest::newRow("no, close box") << false << false;
}

void TestUnit1::exitQuestion() {
    QFETCH(bool, answer);
    QFETCH(bool, byButton);

    TUiFixture fixture(this);
    // The answer has to be in place before the window is closed, since the question is put while
    // the close is being handled.
    fixture.Cues.ExitAnswer = answer;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Pick(form.ComboBox1, QStringLiteral("東京"));
    form.CheckBox5->click();

    if (byButton) {
        form.Button2->click();
    } else {
        // close() returns whether the window accepted being closed. The exit button gives no such
        // result, so for it only the visibility below tells.
        QCOMPARE(form.close(), answer);
    }

    // One sound and one question by either way: an exit button that asked for itself and then
    // closed the window with a second question would fail here.
    QCOMPARE(fixture.Cues.Events, QStringList({DefaultSound, QStringLiteral("exit?")}));
    QCOMPARE(form.isVisible(), !answer);
    // Neither answer may change the picks, not even when the window goes away.
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("東京"));
    QCOMPARE(BoxStates(form), QStringLiteral("00001"));
}

// "-" stands for no file at all, "/" for a folder of the file's name.
void TestUnit1::originAtStart_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QStringList>("cues");

    // Builds the expected error event. The text from the file appears between the quotes, so an
    // empty file gives a pair of quotes with nothing inside.
    const auto notANumber = [](const char* shown) {
        return QStringList{QStringLiteral("error:'") + QString::fromUtf8(shown) +
                           QStringLiteral("' は整数ではありません.")};
    };
    // clang-format off
    QTest::newRow("no file") << QByteArray("-") << "" << QStringList();
    QTest::newRow("a folder") << QByteArray("/") << "" << QStringList();
    // The stored number is the position in ComboBox1 counted from 1: 1 is the first item, 北海道, and
    // 47 the last, 沖縄. The explicit length keeps the closing zero byte, at which the constructor
    // would otherwise stop.
    QTest::newRow("Tokyo") << QByteArray("13\0", 3) << "東京" << QStringList();
    QTest::newRow("Hokkaido") << QByteArray("1\0", 2) << "北海道" << QStringList();
    QTest::newRow("Okinawa, line break") << QByteArray("47\r\n") << "沖縄" << QStringList();
    // Zero, negative numbers and numbers beyond the list are still valid integers, so they leave
    // the origin unpicked without an error. Only text that is no integer raises one.
    QTest::newRow("zero") << QByteArray("0\0", 2) << "" << QStringList();
    QTest::newRow("negative") << QByteArray("-1\0", 3) << "" << QStringList();
    QTest::newRow("beyond the list") << QByteArray("48\0", 3) << "" << QStringList();
    QTest::newRow("not a number") << QByteArray("abc") << "" << notANumber("abc");
    QTest::newRow("empty") << QByteArray("") << "" << notANumber("");
    // clang-format on
}

void TestUnit1::originAtStart() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, origin);
    QFETCH(QStringList, cues);

    TUiFixture fixture(this);
    const QString path = fixture.WorkPath(QStringLiteral("portena.ini"));
    // The two marks are handled before any writing, so "/" and "-" do not end up as file content.
    // An empty value is not a mark: it makes a file of no bytes.
    if (bytes == "/") {
        QVERIFY(QDir().mkdir(path));
    } else if (bytes != "-") {
        WriteFile(path, bytes);
    }

    TForm1 form; // the box, if any, comes while the window is being built
    QCOMPARE(fixture.Cues.Events, cues);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.ComboBox1->currentText(), origin);
    if (bytes != "-" && bytes != "/") {
        // The bytes must be the same afterwards, so a start does not tidy up "47\r\n" or replace a
        // number it cannot use.
        QCOMPARE(ReadFile(path), bytes); // nothing is written back
    }
}

void TestUnit1::originSave_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QByteArray>("before"); // "-" no file, "/" a folder in the way
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("cues");

    const QStringList saved{DefaultSound, QStringLiteral("confirmation:「発送元」を登録しました")};
    // clang-format off
    QTest::newRow("Hokkaido") << "北海道" << QByteArray("-") << QByteArray("1\0", 2) << saved;
    QTest::newRow("Okinawa over Tokyo") << "沖縄" << QByteArray("13\0", 3) << QByteArray("47\0", 3) << saved;
    QTest::newRow("nothing picked") << "" << QByteArray("13\0", 3) << QByteArray("13\0", 3)
        << QStringList{WarningSound, QStringLiteral("warning:「発送元」を選択して下さい。")};
    QTest::newRow("nothing picked, no file") << "" << QByteArray("-") << QByteArray("<none>")
        << QStringList{WarningSound, QStringLiteral("warning:「発送元」を選択して下さい。")};
    // clang-format on
}

void TestUnit1::originSave() {
    QFETCH(QString, origin);
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, cues);

    TUiFixture fixture(this);
    const QString path = fixture.WorkPath(QStringLiteral("portena.ini"));
    TForm1 form;
    if (before != "-") {
        // The file is written after the form is built, so it is not loaded: it neither picks an
        // origin nor raises a cue, and the events below come from the save alone.
        WriteFile(path, before);
    }
    Pick(form.ComboBox1, origin);

    form.New1->trigger();

    QCOMPARE(fixture.Cues.Events, cues);
    QCOMPARE(ReadFile(path), after);
}

// A failed save reaches the error box and the window goes on working; a failed load does not
// stand in the way of a later save.
void TestUnit1::saveAfterFailedLoad() {
    TUiFixture fixture(this);
    const QString path = fixture.WorkPath(QStringLiteral("portena.ini"));
    // A line feed alone after the digits counts as no integer, while the "47\r\n" of originAtStart
    // is accepted.
    WriteFile(path, QByteArray("13\n"));
    TForm1 form;
    QCOMPARE(fixture.Cues.Events.size(), 1);
    QVERIFY(fixture.Cues.Events.first().startsWith(QStringLiteral("error:'13\n' ")));
    // Emptying the list here and below lets each later check count only the events of its own
    // step.
    fixture.Cues.Clear();

    // A folder with content in the file's place makes the save fail.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkpath(path + QStringLiteral("/kept")));
    Pick(form.ComboBox1, QStringLiteral("東京"));
    form.New1->trigger();
    QCOMPARE(fixture.Cues.Events.size(), 1);
    QVERIFY(fixture.Cues.Events.first().startsWith(QStringLiteral("error:")));
    // The failed save must not have removed the folder or what is in it.
    QVERIFY(QFileInfo(path + QStringLiteral("/kept")).isDir());
    fixture.Cues.Clear();

    Pick(form.ComboBox2, QStringLiteral("大阪"));
    Pick(form.ComboBox3, QStringLiteral(" 2kg迄"));
    form.Button1->click();
    // The window still calculates after the failed save, and without a cue, as the exact list of
    // events further down confirms.
    QCOMPARE(form.Label3->text(), QStringLiteral("710"));

    // removeRecursively is needed because the folder is not empty. With the way free, the same
    // pick can be saved without restarting the form.
    QVERIFY(QDir(path).removeRecursively());
    form.New1->trigger();
    QCOMPARE(fixture.Cues.Events,
             QStringList({DefaultSound, QStringLiteral("confirmation:「発送元」を登録しました")}));
    // 東京 is at index 12 of ComboBox1 and is therefore stored as 13.
    QCOMPARE(ReadFile(path), QByteArray("13\0", 3));
}

// The .moc file has to be included after the class, because a class with Q_OBJECT defined in a
// .cpp file gets its meta-object code, and with it the list of test slots, only this way.
PORTENA_UITEST_MAIN(TestUnit1)
#include "tst_unit1.moc"
