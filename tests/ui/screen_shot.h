// screen_shot.h — the picture of a window for QX_SCREENSHOT_DIR: on a real display the whole screen
// with the window as the window manager placed and framed it (so that a window too big for the
// screen shows clipped and fails the test), offscreen the window's own drawing.
#pragma once
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace qx {

inline QImage ScreenShotOf(QWidget& window) {
    QWidget* top = window.window();
    if (QGuiApplication::platformName() != QLatin1String("offscreen") && top->screen()) {
        top->raise();
        (void)QTest::qWaitForWindowExposed(top);  // a wait: the picture is looked at, not checked
        QTest::qWait(150);                        // the window manager's frame drawn too
        EXPECT_TRUE(top->screen()->availableGeometry().contains(top->frameGeometry()))
            << top->windowTitle().toStdString() << ": the whole window inside the screen";
        return top->screen()->grabWindow(0).toImage();
    }
    return top->grab().toImage();
}

}  // namespace qx
