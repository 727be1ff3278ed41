#pragma once

// Screenshots of the window tests, and the window size they are taken at. A run for another
// screen sets ZELMOR_TEST_WINDOW ("1920x1080") and ZELMOR_SCREENSHOT_TAG, so its pictures sit
// beside the others instead of over them.

#include <gtest/gtest.h>
#include <QDir>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace zelmor {

// The size the run asks for, else the suite's own (by default 1280 × 720, the smallest the
// program allows).
inline QSize testWindowSize(QSize fallback = QSize(1280, 720)) {
    const QStringList size = qEnvironmentVariable("ZELMOR_TEST_WINDOW").split('x');
    if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0)
        return {size[0].toInt(), size[1].toInt()};
    return fallback;
}

// The path of a screenshot without its extension.
inline QString screenshotPath(const QString& name) {
    QDir().mkpath(ZELMOR_SCREENSHOT_DIR);
    const QString tag = qEnvironmentVariable("ZELMOR_SCREENSHOT_TAG");
    return QDir(ZELMOR_SCREENSHOT_DIR).filePath(tag.isEmpty() ? name : name + "_" + tag);
}

inline void saveScreenshot(QWidget& widget, const QString& name) {
    const QString path = screenshotPath(name) + ".png";
    EXPECT_TRUE(widget.grab().save(path)) << path.toStdString();
}

}  // namespace zelmor
