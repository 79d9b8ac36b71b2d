// Precompiled for the libraries below the windows (see EmbloPch.cmake): the Qt Core and
// Gui headers most of their sources include, and the standard ones. Only outside headers
// belong here, so the layers stay what their own includes say.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QSize>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>
