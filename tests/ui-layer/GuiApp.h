#pragma once
// Fonts and images need a QGuiApplication; the tests share one for the process.
#include <QGuiApplication>

inline void ensureGuiApp()
{
    static int argc = 1;
    static char name[] = "ui_layer_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv);
}
