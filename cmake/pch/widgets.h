// Precompiled for the window libraries (see EmbloPch.cmake): the core set and the Qt
// Widgets headers the windows share.
#pragma once

#include "core.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>
