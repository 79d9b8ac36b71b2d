// Precompiled for every test program (see EmbloPch.cmake): GoogleTest, which each test
// source includes, and the Qt headers the tests use most.
#pragma once

#include "widgets.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <map>

#include <gtest/gtest.h>
