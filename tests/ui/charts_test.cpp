// The result charts and tables as the result screens and the report show them: what is plotted
// and written on the axes, how a chart becomes a picture, the hidden host that makes pictures,
// and the table and label/value cards. Real widgets on the offscreen platform; screenshots go to
// the build folder.

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QFontMetricsF>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/adapters/test_file_adapter.h"
#include "domain/format/formatting_locale.h"
#include "domain/helpers/date_time_helper.h"
#include "support/test_log_builder.h"
#include "ui/charts/chart_picture.h"
#include "ui/charts/custom_column_chart.h"
#include "ui/charts/custom_hidden_chart_render_view.h"
#include "ui/charts/custom_line_chart.h"
#include "ui/charts/custom_table_cards.h"
#include "ui/charts/custom_values_info_card.h"
#include "ui/charts/test_chart_inputs.h"
#include "ui/styles/app_colors.h"

namespace zelmor {
namespace {

// Feeds small hand-made inputs to the chart and table widgets, then reads back axes, series,
// labels, geometry and pixels. Most inputs are built directly in the unit they are shown in; a few
// go the long way, from log bytes through the file adapter to a test and from there to a chart
// input. Expected texts follow pt_BR, with a comma for decimals, a dot for thousands and U+202F
// before the unit. Checks on pixels need the widget shown, laid out and done animating first,
// which is why waits come before them. Saved pictures are for people to look at and are not
// compared with anything.
const QString N = QStringLiteral("\u202F");
// Greek capital omega, not the ohm sign U+2126. The two look alike but compare unequal in a
// QString, so the expected labels must use the same one as the formatter.
const QString kOhm = QStringLiteral("\u03A9");

// A picture that can't be written fails the test without stopping it. Grabbing also works on a
// widget that has not been shown, which the merged column test relies on.
void saveScreenshot(QWidget& widget, const QString& name) {
    QDir().mkpath(ZELMOR_SCREENSHOT_DIR);
    const QString path = QDir(ZELMOR_SCREENSHOT_DIR).filePath(name + ".png");
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// Writes the delivered bytes as they are, so the file holds what the chart made and not a
// re-encoded copy. The assertion returns from this helper alone; the calling test runs on, marked
// as failed.
void savePicture(const QByteArray& png, const QString& name) {
    QDir().mkpath(ZELMOR_SCREENSHOT_DIR);
    QFile file(QDir(ZELMOR_SCREENSHOT_DIR).filePath(name + ".png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
}

// The PNG read back as an image; null when the bytes are not a PNG.
QImage decodePng(const QByteArray& png) {
    // The buffer gets its data while still closed, because setData has no effect on an open one;
    // the reader then opens it. An image that can't be read has size 0 × 0, so the tests comparing
    // sizes fail on it without a separate null check.
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "PNG");
    return reader.read();
}

// For line charts: their points carry seconds as a double. Points of a column chart hold the
// column's name instead, and std::get would throw std::bad_variant_access on them.
std::vector<double> xsOf(const std::vector<ChartDataModel>& points) {
    std::vector<double> xs;
    for (const auto& point : points) {
        xs.push_back(std::get<double>(point.x));
    }
    return xs;
}

// Samples `step` seconds apart, as a log records them.
LineChartInput lineInput(std::vector<double> values, int step, UnitEnum unit, UnitScaleEnum scale,
                       QString yTitle = QStringLiteral("Tensão V")) {
    // The values are taken as already scaled: 2.5 with volt and kilo reads "2,50 kV", not 0,0025.
    // Unit and scale choose the label's suffix and do not convert the number. Times come from the
    // position, so three values with a step of 5 stand at 0, 5 and 10.
    LineChartInput input;
    for (std::size_t i = 0; i < values.size(); ++i)
        input.times.push_back(double(i) * step);
    // Moved after the loop, which still needs the size of the vector to make one time per value.
    input.values = std::move(values);
    input.yTitle = std::move(yTitle);
    input.unit = unit;
    input.scale = scale;
    return input;
}

// Values and labels pair up by position, so both lists need the same length. As with the line
// input, the values are already in the scale given: 1234.5 reads as 1.234,50 Ω with scale one and
// as 1.234,50 kΩ with kilo.
ColumnChartInput columnInput(std::vector<double> values, QStringList labels,
                           UnitScaleEnum scale = UnitScaleEnum::one) {
    ColumnChartInput input;
    input.values = std::move(values);
    input.labels = std::move(labels);
    input.yTitle = QStringLiteral("Resistência Ω");
    input.unit = UnitEnum::ohms;
    input.scale = scale;
    return input;
}

// A megohmmeter test read from a log the builder made: `samples` (resistance Ω, current A,
// voltage V) five seconds apart.
TestPtr megohmmeterTest(const std::string& name, std::vector<std::array<float, 3>> samples) {
    // The setter returns a reference into the temporary builder, so the log has to be copied into
    // a variable of its own here; holding that reference would leave it dangling after this
    // statement.
    TestLogBuilder log = TestLogBuilder::megohmmeter().name(name);
    std::uint16_t time = 0;
    // The three floats are told apart by position alone, in the order the builder's entry method
    // takes them. Swapping two would still compile and give a test with wrong readings.
    for (const auto& [resistance, current, voltage] : samples) {
        log.megohmmeterEntry(resistance, current, voltage, time);
        // The log's time field is 16 bits wide. At five seconds a step, 13,108 samples fit, the
        // last at 65,535; one more would wrap round to 4.
        time += 5;
    }
    const auto bytes = log.build();
    return TestFileAdapter::loadFromBytes(bytes);
}

// GoogleTest makes a new fixture object for each test, so the locale scope opens before the test's
// body and lasts until after the charts local to it are gone. Tests that compare formatted text
// need this fixture; the one on column widths alone does without it.
class ChartsTest : public ::testing::Test {
protected:
    // Reports are written in Portuguese, and so are these labels.
    FormattingLocale::Scope _locale{"pt_BR"};
};

// ---------------------------------------------------------------------------------------------
// Line chart.

TEST_F(ChartsTest, LinePointsSitAtTheirPositionTimesTheStepLabelledAsHoursMinutesSeconds) {
    CustomLineChart chart(lineInput({1.0, 2.5, 2.0}, 5, UnitEnum::volt, UnitScaleEnum::kilo));

    // The same positions are checked in three places: the data kept by the chart, the drawn series
    // and the axis labels.
    EXPECT_EQ(xsOf(chart.chartData()), (std::vector<double>{0, 5, 10}));
    const QList<QPointF> drawn = chart.series()->points();
    ASSERT_EQ(drawn.size(), 3);
    EXPECT_EQ(drawn[1], QPointF(5, 2.5));
    EXPECT_EQ(chart.axisX()->categoriesLabels(),
              (QStringList{"00:00:00", "00:00:05", "00:00:10"}));
    // On a category axis a label stands at its end value. It must be the time in seconds, 10, and
    // not the label's index, 2, or labels and line would drift apart.
    EXPECT_EQ(chart.axisX()->endValue("00:00:10"), 10);
    EXPECT_EQ(chart.axisX()->titleText(), QStringLiteral("Duração (minutos/segundos)"));
    EXPECT_EQ(chart.axisY()->titleText(), QStringLiteral("Tensão V"));
}

// One row of the axis test. The name becomes part of the generated test's name, so it has to be
// unique and made of letters and digits. The values must not be empty, since the test dereferences
// their minimum and maximum.
struct ValueAxisCase {
    const char* name;
    std::vector<double> values;
    UnitEnum unit;
    UnitScaleEnum scale;
    QString suffix;       // after U+202F
    QString expectLabel;  // one label the axis must carry
};

// Takes the locale from ChartsTest and adds just the parameter interface. TestWithParam would
// bring in a second ::testing::Test base.
class LineValueAxisTest : public ChartsTest, public ::testing::WithParamInterface<ValueAxisCase> {};

// Checks the form of every label, then one exact label, then the range. The case of three equal
// values matters here: a flat line has no spread to derive a step from, yet the axis must still
// carry two labels or more, one of them at the value itself.
TEST_P(LineValueAxisTest, LabelsHaveTwoDecimalsANarrowSpaceThePrefixAndTheSymbol) {
    const ValueAxisCase& c = GetParam();
    CustomLineChart chart(lineInput(c.values, 5, c.unit, c.scale));
    const QStringList labels = chart.axisY()->categoriesLabels();
    ASSERT_GE(labels.size(), 2);
    // The pattern insists on grouped thousands: "250.000,00" matches as 250, then .000, then ,00,
    // while "1500,00" does not match. The suffix is escaped because it becomes part of the
    // expression.
    const QRegularExpression shape("^-?\\d{1,3}(\\.\\d{3})*,\\d\\d" + N +
                                   QRegularExpression::escape(c.suffix) + "$");
    for (const QString& label : labels) {
        EXPECT_TRUE(shape.match(label).hasMatch()) << label.toStdString();
    }
    EXPECT_TRUE(labels.contains(c.expectLabel)) << labels.join(" | ").toStdString();
    // The labels span every value.
    const auto [low, high] = std::minmax_element(c.values.begin(), c.values.end());
    // The bounds are compared as inequalities because the axis may round outwards to reach a label
    // position; what must not happen is a value lying outside it.
    EXPECT_LE(chart.axisY()->min(), *low);
    EXPECT_GE(chart.axisY()->max(), *high);
}

// The lambda names the generated tests after the case instead of a running number, so a failure
// reads as Units/LineValueAxisTest and so on, ending in /kilovolt.
INSTANTIATE_TEST_SUITE_P(
    Units, LineValueAxisTest,
    ::testing::Values(
        ValueAxisCase{"kilovolt", {0.0, 1.2, 2.5, 2.5}, UnitEnum::volt, UnitScaleEnum::kilo, "kV",
                      "2,50" + N + "kV"},
        ValueAxisCase{"kiloohm", {1500.0, 98000.0, 250000.0}, UnitEnum::ohms,
                      UnitScaleEnum::kilo, "k\u03A9", "250.000,00" + N + "k\u03A9"},
        // Hundredths are the finest step two decimals can tell apart; labels never repeat.
        ValueAxisCase{"tinyMilliamps", {0.0011, 0.0012, 0.0013}, UnitEnum::amps,
                      UnitScaleEnum::milli, "mA", "0,01" + N + "mA"},
        ValueAxisCase{"microamps", {3.0, 3.0, 3.0}, UnitEnum::amps, UnitScaleEnum::micro,
                      "\u00B5A", "3,00" + N + "\u00B5A"},
        ValueAxisCase{"negativeOhms", {-12.5, 4.0}, UnitEnum::ohms, UnitScaleEnum::one,
                      "\u03A9", "0,00" + N + "\u03A9"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// However narrow the window lets the chart be, its time labels are whole: a narrow chart has
// fewer of them, a wide one up to ten.
TEST_F(ChartsTest, TimeLabelsAreFewerOnANarrowChartAndNeverCut) {
    // 3600 samples five seconds apart end at 17,995 s, or 04:59:55. The values are flat because
    // the time axis alone is under test.
    std::vector<double> values(3600, 1.0);
    CustomLineChart chart(lineInput(values, 5, UnitEnum::volt, UnitScaleEnum::kilo));
    // Measured in the axis's own font, so the check holds whatever font the platform picks. The
    // labels share this eight-character form, which makes one width a fair measure for them.
    const qreal labelWidth =
        QFontMetricsF(chart.axisX()->labelsFont()).horizontalAdvance(QStringLiteral("00:00:00"));
    // One chart goes through the three widths in turn, so the labels must be worked out anew on a
    // resize, not just when the chart is built.
    for (const int width : {360, 520, 1400}) {
        chart.resize(width, 400);
        chart.show();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return chart.chart()->plotArea().width() > 0 && chart.timeLabelCount() > 0; }, 2000));
        // From the second width on, the wait above can return at once, as the earlier layout
        // already meets its condition. Handling the pending events first lets the new size reach
        // the plot area before it is measured.
        QCoreApplication::processEvents();
        const qreal plot = chart.chart()->plotArea().width();
        const int labels = chart.axisX()->count();
        // If the labels side by side are no wider than the plot, none has to be cut. The lower
        // limits below keep an axis with hardly any labels from passing this way.
        EXPECT_LE(labels * labelWidth, plot) << width;
        EXPECT_GE(labels, 2) << width;
        if (width == 1400) {
            EXPECT_GE(labels, 8);
        }
        saveScreenshot(chart, QStringLiteral("line_time_labels_%1").arg(width));
    }
}

TEST_F(ChartsTest, LineIsOneDarkRedStrokeOfWidthTwoWithoutMarkersOrLabels) {
    CustomLineChart chart(lineInput({1, 2, 3}, 1, UnitEnum::amps, UnitScaleEnum::milli));
    // A single series means that the one examined below is all that the chart draws.
    ASSERT_EQ(chart.chart()->series().size(), 1);
    EXPECT_EQ(chart.series()->pen().color(), QColor(AppColors::darkRed));
    EXPECT_EQ(chart.series()->pen().widthF(), 2);
    EXPECT_FALSE(chart.series()->pointsVisible());
    EXPECT_FALSE(chart.series()->pointLabelsVisible());
    EXPECT_FALSE(chart.chart()->legend()->isVisible());
}

// Covers the thinning of long runs: the chart keeps the full data but hands the series a reduced
// set of points that must still hold the extremes, both ends and the order.
TEST_F(ChartsTest, HundredThousandSamplesDrawAFewThousandPointsKeepingEveryPeakAndDip) {
    std::vector<double> values(100'000);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A slow wave between 400 and 600, one period being about 18,850 samples. The spike at
        // 2000 and the dip at -50 stand well outside it and are one sample wide, so thinning that
        // simply took every n-th sample would be likely to lose them.
        values[i] = 500 + 100 * std::sin(double(i) / 3000);
    }
    values[31'337] = 2000;  // one spike
    values[77'001] = -50;   // one dip
    CustomLineChart chart(lineInput(values, 1, UnitEnum::volt, UnitScaleEnum::one));

    EXPECT_EQ(chart.chartData().size(), 100'000u);
    const QList<QPointF> drawn = chart.series()->points();
    EXPECT_LE(drawn.size(), CustomLineChart::kMaxDrawnPoints);
    EXPECT_TRUE(drawn.contains(QPointF(31'337, 2000)));
    EXPECT_TRUE(drawn.contains(QPointF(77'001, -50)));
    // Keeping the first and last sample makes the line cover the whole recorded time, here 0 to
    // 99,999 s.
    EXPECT_EQ(drawn.front().x(), 0);
    EXPECT_EQ(drawn.back().x(), 99'999);
    // Points picked for being a peak or a dip must go back in order of time, or the line would
    // double back on itself. Two points at the same x would pass.
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(),
                               [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); }));

    // Time labels at round positions, few enough to read.
    const QStringList labels = chart.axisX()->categoriesLabels();
    // The run lasts 27:46:39. Steps of three hours give ten labels, 00:00:00 to 27:00:00; steps of
    // two would need fourteen, over the limit. Hours run on past 24 instead of starting again.
    EXPECT_LE(labels.size(), 10);
    EXPECT_GE(labels.size(), 5);
    EXPECT_EQ(labels.front(), "00:00:00");
    EXPECT_EQ(labels[1], "03:00:00");

    chart.resize(1000, 560);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    // The line is still growing during the series animation, so a grab taken earlier would show
    // part of it.
    QTest::qWait(CustomChartBase::kAnimationMs + 100);
    saveScreenshot(chart, "chart_line_100000");
}

TEST_F(ChartsTest, ScreenAndPictureVariantsDifferInFrameTextSizeAndAnimation) {
    CustomLineChart screen(lineInput({1, 2}, 5, UnitEnum::volt, UnitScaleEnum::kilo));
    // Passing a callback is what makes a chart the picture variant; an empty one is enough here
    // because the test never waits for a delivery.
    CustomLineChart picture(lineInput({1, 2}, 5, UnitEnum::volt, UnitScaleEnum::kilo),
                            [](const QByteArray&) {});

    EXPECT_FALSE(screen.isForPdfImage());
    EXPECT_TRUE(picture.isForPdfImage());
    EXPECT_EQ(screen.chart()->backgroundPen().color(), QColor(AppColors::lightGrey));
    EXPECT_EQ(picture.chart()->backgroundPen().style(), Qt::NoPen);
    EXPECT_EQ(screen.chart()->animationOptions(), QChart::SeriesAnimations);
    EXPECT_EQ(screen.chart()->animationDuration(), 500);
    // Without animation the picture shows the finished line from the start, whenever it is taken.
    EXPECT_EQ(picture.chart()->animationOptions(), QChart::NoAnimation);
    // Both fonts must be set in pixels for this to mean anything: QFont gives a pixel size of -1
    // for a font set in points.
    EXPECT_GT(picture.axisY()->labelsFont().pixelSize(), screen.axisY()->labelsFont().pixelSize());
    EXPECT_GT(picture.axisX()->titleFont().pixelSize(), screen.axisX()->titleFont().pixelSize());

    screen.resize(900, 450);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    QTest::qWait(CustomChartBase::kAnimationMs + 100);
    saveScreenshot(screen, "chart_line_screen");
}

// ---------------------------------------------------------------------------------------------
// Column chart.

TEST_F(ChartsTest, ColumnsKeepTheirOrderAndReadTheirValueInsideWithRoundedTops) {
    // The names are deliberately out of alphabetical order, so a chart that sorted its columns
    // would fail here. The first value is above a thousand to bring in the grouping dot.
    CustomColumnChart chart(columnInput({1234.5, 980}, {"Ensaio B", "Ensaio A"}));

    EXPECT_EQ(chart.axisX()->categories(), (QStringList{"Ensaio B", "Ensaio A"}));
    EXPECT_EQ(chart.valueLabels(), (QStringList{"1.234,50" + N + kOhm, "980,00" + N + kOhm}));
    ASSERT_EQ(chart.chartData().size(), 2u);
    EXPECT_EQ(std::get<std::string>(chart.chartData()[0].x), "Ensaio B");
    EXPECT_EQ(chart.chartData()[1].y, 980);
    const QRegularExpression shape("^\\d{1,3}(\\.\\d{3})*,\\d\\d" + N + kOhm + "$");
    for (const QString& label : chart.axisY()->categoriesLabels()) {
        EXPECT_TRUE(shape.match(label).hasMatch()) << label.toStdString();
    }
    // With zero on the axis, the heights of the columns can be compared with each other.
    EXPECT_TRUE(chart.axisY()->categoriesLabels().contains("0,00" + N + kOhm));

    chart.resize(700, 450);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    QTest::qWait(CustomChartBase::kAnimationMs + 100);
    saveScreenshot(chart, "chart_column_screen");
    // The rectangles from columnRect are used directly as pixel positions in the grab, so they
    // must be in the widget's own coordinates, with one image pixel for each widget pixel.
    const QImage shot = chart.grab().toImage();
    const QRect first = chart.columnRect(0).toRect();
    const QRect second = chart.columnRect(1).toRect();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_GT(first.height(), second.height());
    EXPECT_LT(first.right(), second.left());
    // Red below the value label, background in the rounded-off corner.
    EXPECT_EQ(shot.pixelColor(first.center().x(), first.bottom() - 4), QColor(AppColors::primaryRed));
    // One pixel in from the corner lies outside the curve and shows what is behind the column;
    // twelve pixels down the same edge the curve has ended and the column is red again. A larger
    // corner radius would break the second check.
    EXPECT_NE(shot.pixelColor(first.left() + 1, first.top() + 1), QColor(AppColors::primaryRed));
    EXPECT_EQ(shot.pixelColor(first.left() + 1, first.top() + 12), QColor(AppColors::primaryRed));
}

TEST_F(ChartsTest, MergedChartOfMegohmmeterTestsReadsKiloOhmsAndKeepsTestsOfOneName) {
    // The first test gives one value from its two samples, 1,234,500 Ω, which becomes 1234.5 in
    // kΩ. The one without samples gives neither a value nor a column.
    const TestList tests = {
        megohmmeterTest("ENSAIO 1", {{500'000, 1e-3f, 500}, {1'234'500, 1e-3f, 1000}}),
        megohmmeterTest("ENSAIO 1", {{980'000, 1e-3f, 1000}}),
        megohmmeterTest("SEM AMOSTRAS", {}),
    };
    const ColumnChartInput input = mergedResistanceChartInput(tests);
    EXPECT_EQ(input.values, (std::vector<double>{1234.5, 980}));
    CustomColumnChart chart(input);

    // Two tests share the name "ENSAIO 1". A bar category axis ignores a category it already has,
    // so the chart must keep the names distinct or the second column would have no place of its
    // own.
    EXPECT_EQ(chart.axisX()->count(), 2);
    EXPECT_EQ(chart.valueLabels(),
              (QStringList{"1.234,50" + N + "k" + kOhm, "980,00" + N + "k" + kOhm}));
    for (const QString& label : chart.axisY()->categoriesLabels()) {
        EXPECT_TRUE(label.endsWith(N + "k" + kOhm)) << label.toStdString();
    }
    chart.resize(700, 450);
    saveScreenshot(chart, "chart_column_merged");
}

// ---------------------------------------------------------------------------------------------
// Pictures.

TEST_F(ChartsTest, RenderedPictureIsAPngOfTheAskedSizeAndNothingForAChartWithoutValues) {
    const LineChartInput line = lineInput({0.5, 1.0, 2.5, 2.5, 2.4}, 5, UnitEnum::volt,
                                        UnitScaleEnum::kilo);
    const ColumnChartInput column = columnInput({1234.5, 980}, {"Ensaio B", "Ensaio A"},
                                              UnitScaleEnum::kilo);
    // With no size given the picture is 1024 × 600. The bytes come back from the call itself, with
    // no callback and no wait.
    const QByteArray linePng = renderChartPng(line);
    const QByteArray columnPng = renderChartPng(column, {800, 500});

    EXPECT_EQ(decodePng(linePng).size(), QSize(1024, 600));
    EXPECT_EQ(decodePng(columnPng).size(), QSize(800, 500));
    savePicture(linePng, "chart_line_picture");
    savePicture(columnPng, "chart_column_picture");
    // The line spans the picture, not a corner of it.
    const QImage image = decodePng(linePng);
    // Starting from these values, an image without a matching pixel gives -1 - 1024, which fails
    // the check below instead of passing it. The colour must match exactly, so pixels blended by
    // antialiasing don't count; the line has to span more than 768 of the 1024 columns.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == QColor(AppColors::darkRed)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    EXPECT_GT(right - left, image.width() * 3 / 4);

    EXPECT_TRUE(renderChartPng(lineInput({}, 5, UnitEnum::volt, UnitScaleEnum::kilo)).isEmpty());
    EXPECT_TRUE(renderChartPng(columnInput({}, {})).isEmpty());
}

enum class Removal { none, hidden, deleted };

// One course of a chart's life and how many pictures it should hand over. The name goes into the
// generated test's name, under the same rules as for the axis cases.
struct DeliveryCase {
    const char* name;
    std::vector<double> values;
    Removal removal;  // done 200 ms after the chart is shown
    int expectedPictures;
};

class PictureDeliveryTest : public ChartsTest,
                            public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(PictureDeliveryTest, DeliversOnceAfterTheDelayOnlyWhileShown) {
    const DeliveryCase& c = GetParam();
    std::vector<QByteArray> pictures;
    // Made on the heap without a parent because one case deletes it midway. The guarded pointer
    // below turns null then, which tells the later steps to leave the chart alone.
    auto* chart = new CustomLineChart(lineInput(c.values, 5, UnitEnum::volt, UnitScaleEnum::kilo),
                                      [&pictures](QByteArray png) { pictures.push_back(png); });
    QPointer<CustomLineChart> alive(chart);
    chart->resize(640, 400);
    chart->show();
    // This wait must stay shorter than the chart's picture delay. The removal has to fall between
    // showing the chart and the moment the picture is due.
    QTest::qWait(200);
    EXPECT_TRUE(pictures.empty()) << "before the delay";
    if (c.removal == Removal::hidden) {
        chart->hide();
    } else if (c.removal == Removal::deleted) {
        delete chart;
    }
    // Long enough for the picture to be due in every case. For the deleted chart it also shows
    // that nothing left pending still calls the callback.
    QTest::qWait(CustomChartBase::kPictureDelayMs + 500);

    ASSERT_EQ(int(pictures.size()), c.expectedPictures);
    if (alive) {
        // Processed and settled are different things: a chart without values, or one hidden too
        // early, has processed nothing but is settled all the same, as no picture is to come from
        // it any more.
        EXPECT_EQ(alive->hasProcessed(), c.expectedPictures == 1);
        EXPECT_TRUE(alive->isPictureSettled());
        // Shown again, it does not deliver again.
        alive->hide();
        // For the chart hidden early this shows that the chance is gone for good: showing it again
        // does not start a late delivery.
        alive->show();
        QTest::qWait(CustomChartBase::kPictureDelayMs + 200);
        EXPECT_EQ(int(pictures.size()), c.expectedPictures);
        delete alive.data();
    }
    if (c.expectedPictures == 1) {
        // The picture takes the size of the widget, not the default size of renderChartPng.
        EXPECT_EQ(decodePng(pictures.front()).size(), QSize(640, 400));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureDeliveryTest,
    ::testing::Values(DeliveryCase{"shown", {1, 2, 3}, Removal::none, 1},
                      DeliveryCase{"withoutValues", {}, Removal::none, 0},
                      DeliveryCase{"hiddenEarly", {1, 2, 3}, Removal::hidden, 0},
                      DeliveryCase{"deletedEarly", {1, 2, 3}, Removal::deleted, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ChartsTest, HiddenHostLaysChartsOutOffScreenAndDropsThemOnceTheirPicturesAreOut) {
    QByteArray voltage, merged;
    auto* line = new CustomLineChart(lineInput({0.2, 1.0, 2.5}, 5, UnitEnum::volt, UnitScaleEnum::kilo),
                                     [&voltage](QByteArray png) { voltage = png; });
    auto* column = new CustomColumnChart(columnInput({1234.5, 980}, {"A", "B"}, UnitScaleEnum::kilo),
                                         [&merged](QByteArray png) { merged = png; });
    QPointer<QWidget> lineAlive(line);
    // Declared after the two byte arrays, so it is destroyed before them, and its child host with
    // it. The charts' callbacks write into those arrays by reference.
    QWidget page;
    page.resize(400, 300);
    auto* host = new CustomHiddenChartRenderView({line, column}, &page);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    ASSERT_NE(host->area(), nullptr);
    // The area lies far to the left of a 400 × 300 page, so nothing shows, yet to Qt the charts
    // count as visible. They need that, because a hidden chart delivers no picture.
    EXPECT_EQ(host->area()->geometry(), QRect(-10000, 0, 1024, 800));
    EXPECT_EQ(line->size(), QSize(1024, 600));
    EXPECT_EQ(column->size(), QSize(1024, 600));
    // Stacked, the two charts take 1200 pixels, more than the 800 of the area. The lower one runs
    // past its end and must still give a picture of full size.
    EXPECT_EQ(column->y() - line->y(), 600);
    EXPECT_TRUE(line->isVisible());
    EXPECT_FALSE(host->isRendered());

    EXPECT_TRUE(QTest::qWaitFor([&] { return host->isRendered(); }, 3000));
    EXPECT_EQ(decodePng(voltage).size(), QSize(1024, 600));
    EXPECT_EQ(decodePng(merged).size(), QSize(1024, 600));
    savePicture(voltage, "hidden_host_line");
    savePicture(merged, "hidden_host_column");
    // Rendered and dropped are waited for separately, as the charts may go a little after the last
    // picture is out. The area goes with them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return lineAlive.isNull(); }, 1000)) << "charts dropped";
    EXPECT_EQ(host->area(), nullptr);
}

TEST_F(ChartsTest, LineSeriesOfATestFollowItsKind) {
    TestPtr test = megohmmeterTest("M", {{1000, 0.001f, 500}, {2000, 0.002f, 1000}});
    const auto voltage = lineChartInputFor(*test, TestChartSeriesEnum::voltage);
    const auto current = lineChartInputFor(*test, TestChartSeriesEnum::current);
    // Either input may be empty when a test has no such series, so both are checked before being
    // dereferenced.
    ASSERT_TRUE(voltage && current);
    // 500 V and 1000 V become 0.5 and 1.0 because the input is scaled to kV. The title still says
    // plain V; the prefix is left to the axis labels.
    EXPECT_EQ(voltage->values, (std::vector<double>{0.5, 1.0}));
    // Every series of a run stands at the times the log recorded for its samples.
    EXPECT_EQ(voltage->times, (std::vector<double>{0, 5}));
    EXPECT_EQ(voltage->scale, UnitScaleEnum::kilo);
    EXPECT_EQ(voltage->yTitle, QStringLiteral("Tensão V"));
    EXPECT_EQ(current->times, (std::vector<double>{0, 5}));
    EXPECT_EQ(current->scale, UnitScaleEnum::milli);

    // Here the time comes first, unlike in the megohmmeter entry, where it comes last. This kind
    // records resistance and current, hence no voltage series.
    const auto microBytes = TestLogBuilder::microohmmeter().microohmmeterEntry(0, 0.5f, 1.0f).build();
    TestPtr micro = TestFileAdapter::loadFromBytes(microBytes);
    EXPECT_FALSE(lineChartInputFor(*micro, TestChartSeriesEnum::voltage));
    ASSERT_TRUE(lineChartInputFor(*micro, TestChartSeriesEnum::resistance));
    EXPECT_EQ(lineChartInputFor(*micro, TestChartSeriesEnum::current)->times,
              (std::vector<double>{0}));
    const auto ttrBytes = TestLogBuilder::ttr().build();
    TestPtr ttr = TestFileAdapter::loadFromBytes(ttrBytes);
    EXPECT_FALSE(lineChartInputFor(*ttr, TestChartSeriesEnum::resistance));
}

// ---------------------------------------------------------------------------------------------
// Table cards.

std::vector<QStringList> sampleRows(int count) {
    // Row 1 reads 00:00:05, 1,000 kV, 101,00 kΩ and 0,0100 mA. The remainders keep the numbers
    // short however many rows are asked for, so the columns need no more room in the test with a
    // hundred thousand.
    std::vector<QStringList> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back({QString::fromStdString(DateTimeHelper::getStringHourFromInt(i * 5)),
                        QString("%1,000").arg(i % 10) + N + "kV",
                        QString("%1,00").arg(100 + i % 900) + N + "k" + kOhm,
                        "0,0100" + N + "mA"});
    }
    return rows;
}

TEST_F(ChartsTest, ResultTableCardsStripeTheirRowsUnderEqualColumns) {
    CustomTableFourValuesCard four({"Tempo", "V", "R", "I"}, sampleRows(12));
    CustomTableThreeValuesCard three({"Tempo", "R", "I"}, {{"00:00:00", "1,0000" + N + "m" + kOhm, "10,000" + N + "A"}});
    // The list type is spelled out because the two pointers have different types, from which the
    // compiler could not deduce a common one.
    for (CustomTableCard* card : std::initializer_list<CustomTableCard*>{&four, &three}) {
        EXPECT_EQ(card->titleLabel()->text(), QStringLiteral("Tabela de resultados"));
        EXPECT_GE(card->maximumWidth(), 430);
        EXPECT_LE(card->maximumWidth(), 432);
        EXPECT_EQ(card->minimumWidth(), 430);
    }
    EXPECT_EQ(three.table()->model()->columnCount(), 3);

    four.resize(431, 520);
    four.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&four));
    QTest::qWait(50);
    saveScreenshot(four, "table_four_values");
    QTableView* table = four.table();
    // Grabbing the viewport rather than the table keeps the pixels in the same coordinates as
    // visualRect.
    const QImage shot = table->viewport()->grab().toImage();
    for (int row = 0; row < 4; ++row) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        EXPECT_EQ(cell.height(), 40);
        // The left edge of the row, clear of its text.
        EXPECT_EQ(shot.pixelColor(cell.left() + 2, cell.center().y()),
                  QColor(row % 2 == 0 ? AppColors::white : AppColors::sidebarGrey))
            << "row " << row;
    }
    const int width = table->viewport()->width();
    for (int column = 0; column < 4; ++column) {
        // The integer division drops a remainder, so a column may be one pixel off. The titles are
        // separate labels above the table and must match their columns exactly, or they would no
        // longer stand over them.
        EXPECT_NEAR(table->columnWidth(column), width / 4, 1);
        EXPECT_EQ(four.columnTitles()[std::size_t(column)]->width(), table->columnWidth(column));
    }
    EXPECT_EQ(table->model()->data(table->model()->index(1, 0)).toString(), "00:00:05");
    EXPECT_EQ(table->model()->data(table->model()->index(1, 0), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignCenter));
}

TEST_F(ChartsTest, TestsTableSizesColumnsByWeightAndHidesAnEmptyHeader) {
    const QStringList header = {"Nome do teste", "Data", "Duração", "R", "V", "I", "DAI", "P.I"};
    const std::vector<QStringList> rows = {
        {"ENSAIO 1", "10:00:00 - 05/03/2024", "00:10:00", "1.234,5" + N + "k" + kOhm,
         "1,0000" + N + "kV", "0,0100" + N + "mA", "2", "3"},
        {"ENSAIO 2", "11:00:00 - 05/03/2024", "00:01:00", "980,00" + N + "k" + kOhm,
         "0,5000" + N + "kV", "0,0200" + N + "mA", "--", "--"},
    };
    CustomTableDynamicValuesCard card(header, rows, {3, 2, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(card.titleLabel()->text(), QStringLiteral("Tabela de ensaios"));
    card.resize(1400, 300);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    QTest::qWait(50);
    saveScreenshot(card, "table_tests_dynamic");
    EXPECT_TRUE(card.headerLine()->isVisible());
    const QTableView* table = card.table();
    // The weights add up to 11, so the name column gets three elevenths of the width and the date
    // two.
    const double unit = table->viewport()->width() / 11.0;
    const std::vector<int> weights = {3, 2, 1, 1, 1, 1, 1, 1};
    for (std::size_t column = 0; column < weights.size(); ++column) {
        EXPECT_NEAR(table->columnWidth(int(column)), weights[column] * unit, 1.0) << column;
        EXPECT_EQ(card.columnTitles()[column]->width(), table->columnWidth(int(column)));
    }

    // Narrower than the texts: no text is cut, the rows scroll sideways and the titles with them.
    card.resize(600, 300);
    QTest::qWait(50);
    saveScreenshot(card, "table_tests_dynamic_narrow");
    int total = 0;
    for (int column = 0; column < int(weights.size()); ++column) {
        SCOPED_TRACE(column);
        const QLabel* title = card.columnTitles()[std::size_t(column)];
        EXPECT_GE(table->columnWidth(column), title->fontMetrics().horizontalAdvance(title->text()));
        for (const QStringList& row : rows)
            EXPECT_GE(table->columnWidth(column),
                      table->fontMetrics().horizontalAdvance(row[column]));
        EXPECT_EQ(title->width(), table->columnWidth(column));
        total += table->columnWidth(column);
    }
    // The minimum widths win over the weights here: the columns together outgrow the view, which
    // is what gives the sideways scroll bar its range.
    EXPECT_GT(total, table->viewport()->width());
    QScrollBar* sideways = table->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    sideways->setValue(sideways->maximum());
    const QLabel* last = card.columnTitles().back();
    // Scrolled fully right, the last title must end where the view ends. Title and viewport have
    // different parents, so both edges are mapped to the card before being compared.
    EXPECT_EQ(last->mapTo(&card, QPoint(last->width(), 0)).x(),
              table->viewport()->mapTo(&card, QPoint(table->viewport()->width(), 0)).x());

    // Without a header there are no titles to count, yet the table must still have its eight
    // columns and share them by weight.
    CustomTableDynamicValuesCard headless({}, rows, {3, 2, 1, 1, 1, 1, 1, 1});
    headless.resize(1400, 200);
    headless.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&headless));
    EXPECT_FALSE(headless.headerLine()->isVisible());
    EXPECT_EQ(headless.table()->model()->columnCount(), 8);
    EXPECT_NEAR(headless.table()->columnWidth(0), 3 * headless.table()->viewport()->width() / 11.0, 1.0);
}

// The widths add up to the room given unless the minimums alone exceed it; then each column takes
// its minimum and the sum is larger than the room.
TEST(FitColumnWidths, SharesByWeightAndNeverBelowAMinimum) {
    struct Case {
        const char* name;
        int width;
        std::vector<int> weights;
        std::vector<int> minimums;
        std::vector<int> widths;
    };
    // In the third case the shares are 300 and 100; 100 is under its minimum of 150, so that
    // column is fixed at 150 and the other gets the 250 left. In the fourth, fixing one column at
    // 90 leaves 210, of which the other's share is 70, so it is fixed too and 120 remain. In the
    // second, the last column takes the leftover pixel.
    const Case cases[] = {
        {"by weight", 400, {3, 1}, {10, 10}, {300, 100}},
        {"rounding leaves no gap", 100, {1, 1, 1}, {0, 0, 0}, {33, 33, 34}},
        {"a narrow share takes its minimum", 400, {3, 1}, {10, 150}, {250, 150}},
        {"pinning one pins the next", 300, {2, 1, 1}, {0, 90, 90}, {120, 90, 90}},
        {"minimums wider than the room", 100, {1, 1}, {80, 70}, {80, 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fitColumnWidths(c.width, c.weights, c.minimums), c.widths);
    }
}

TEST_F(ChartsTest, HundredThousandRowsLiveInOneViewAndScrollToTheLast) {
    CustomTableFourValuesCard card({"Tempo", "V", "R", "I"}, sampleRows(100'000));
    card.resize(431, 600);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    EXPECT_EQ(card.table()->model()->rowCount(), 100'000);
    // One view draws them all: no widget per row.
    EXPECT_LT(card.findChildren<QLabel*>().size(), 10);
    card.table()->verticalScrollBar()->setValue(card.table()->verticalScrollBar()->maximum());
    QTest::qWait(50);
    // Asks which row lies five pixels above the bottom edge of the view. It is the last one only
    // if the scroll range reaches the true end of the rows.
    const QModelIndex last = card.table()->indexAt(
        QPoint(5, card.table()->viewport()->height() - 5));
    EXPECT_EQ(last.row(), 99'999);
    saveScreenshot(card, "table_four_values_last_rows");
}

// ---------------------------------------------------------------------------------------------
// Label/value card.

TEST_F(ChartsTest, InfoCardWritesLabelColonAndValueShareByWeight) {
    // The arguments after the rows turn striping off, ask for rows at least 40 high, align to the
    // left and share the width 3 to 2 between label and value.
    CustomValuesInfoCard card(QStringLiteral("Informações"),
                              {{"Nome do teste", "ENSAIO 17"},
                               {"Modelo", "TALON 10"},
                               {"Duração", "00:10:00"},
                               {"Hora e data", "22:13 - 14/11/2023"}},
                              false, 40, Qt::AlignLeft, {3, 2});
    card.resize(362, 360);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    saveScreenshot(card, "info_card_plain");

    EXPECT_EQ(card.titleLabel()->text(), QStringLiteral("Informações"));
    EXPECT_EQ(card.minimumWidth(), 200);
    EXPECT_EQ(card.maximumWidth(), 362);
    ASSERT_EQ(card.rows().size(), 4u);
    const auto& duration = card.rows()[2];
    EXPECT_EQ(duration.label->text(), QStringLiteral("Duração:"));
    EXPECT_EQ(duration.value->text(), QStringLiteral("00:10:00"));
    EXPECT_LT(duration.label->geometry().right(), duration.value->geometry().left());
    // 3 to 2 gives 1.5; the tolerance leaves room for rounding to whole pixels.
    EXPECT_NEAR(double(duration.label->width()) / duration.value->width(), 1.5, 0.1);
    // White rows, 12 apart and 12 under the title.
    for (std::size_t at = 0; at < card.rows().size(); ++at) {
        const auto& row = card.rows()[at];
        EXPECT_GE(row.line->height(), 40);
        EXPECT_EQ(row.line->palette().color(QPalette::Window), QColor(AppColors::white));
        const int above = at == 0 ? card.titleLabel()->geometry().bottom()
                                  : card.rows()[at - 1].line->geometry().bottom();
        // QRect's bottom() is the last row of pixels inside the rectangle, so one more is taken
        // off: a title ending at 49 and a row starting at 62 are 12 apart.
        EXPECT_EQ(row.line->geometry().top() - above - 1, 12) << at;
    }
}

TEST_F(ChartsTest, StripedInfoCardAlternatesRowsWithoutGaps) {
    // Striping is on here, which also closes the 12-pixel gaps of the plain card. The weights 2
    // and 4 make the label half as wide as the value.
    CustomValuesInfoCard card(QStringLiteral("Tabela de resultados"),
                              {{"Resistência", "1,2345" + N + "m" + kOhm},
                               {"Corrente", "10,000" + N + "A"},
                               {"Modo de teste", "Automático"}},
                              true, 40, Qt::AlignLeft, {2, 4});
    card.resize(362, 260);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    saveScreenshot(card, "info_card_striped");
    const QImage shot = card.grab().toImage();
    for (std::size_t at = 0; at < card.rows().size(); ++at) {
        const QRect line = card.rows()[at].line->geometry();
        // Three pixels in from the left edge of the row, so that the sample hits the background
        // and not a letter.
        EXPECT_EQ(shot.pixelColor(line.left() + 3, line.center().y()),
                  QColor(at % 2 == 0 ? AppColors::white : AppColors::sidebarGrey))
            << at;
        if (at > 0) {
            EXPECT_EQ(line.top(), card.rows()[at - 1].line->geometry().bottom() + 1);
        }
    }
    const auto& row = card.rows()[0];
    EXPECT_NEAR(double(row.label->width()) / row.value->width(), 0.5, 0.1);
}

}  // namespace
}  // namespace zelmor
