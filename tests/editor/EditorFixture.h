/*
 * Gives each editor test its own settings file and one window, made by open() and destroyed in
 * TearDown before the settings name is cleared.
 */
#pragma once

#include "editor/EmbloU.h"

#include <QAction>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace emblo::test {

// One editor window whose settings file lives in a temporary folder.
class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        EmbloU::SetSettingsFileName(settingsFile());
    }

    void TearDown() override
    {
        window.reset();
        EmbloU::SetSettingsFileName(QString());
    }

    QString settingsFile() const { return dir.filePath(QStringLiteral("emblo.ini")); }

    // Call it once per test, or reset window first: the new window is built before the old one is
    // released, and two cannot exist together.
    TEmbloF& open()
    {
        window = std::make_unique<TEmbloF>();
        return *window;
    }

    template <typename T> T* control(const char* name) const
    {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << "no control " << name;
        return found;
    }

    QAction* action(const char* name) const { return control<QAction>(name); }

    QTemporaryDir dir;
    std::unique_ptr<TEmbloF> window;
};

} // namespace emblo::test
