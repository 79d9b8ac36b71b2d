/*
 * Lays five panels out by fixed edge sizes, again after each resize, so that only the middle area
 * grows or shrinks.
 */
#include "editor/ClientArea.h"

namespace emblo {

namespace {

    constexpr int kPanel1Height = 33;
    constexpr int kPanel3Width = 10;
    constexpr int kStatusBarHeight = 19;

} // namespace

void ClientArea::SetPanels(QWidget* top, QWidget* rest, QWidget* right, QWidget* bottom, QWidget* bottomText)
{
    top_ = top;
    rest_ = rest;
    right_ = right;
    bottom_ = bottom;
    bottomText_ = bottomText;
    placePanels();
}

void ClientArea::SetClientSize(QSize size)
{
    setFixedSize(size);
    placePanels();
}

void ClientArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanels();
}

void ClientArea::placePanels()
{
    // A resize can come before SetPanels has run; top_ stands for all five pointers, which are set
    // together.
    if (!top_)
        return;
    const int width = this->width();
    // At 266 x 308 this is 308 - 33 - 19 = 256, and rest_ becomes 256 x 256.
    const int middleHeight = height() - kPanel1Height - kStatusBarHeight;
    top_->setGeometry(0, 0, width, kPanel1Height);
    rest_->setGeometry(0, kPanel1Height, width - kPanel3Width, middleHeight);
    right_->setGeometry(width - kPanel3Width, kPanel1Height, kPanel3Width, middleHeight);
    bottom_->setGeometry(0, height() - kStatusBarHeight, width, kStatusBarHeight);
    // Coordinates count from the parent widget, so (0, 0) covers the status bar only while
    // bottomText_ is a child of bottom_.
    bottomText_->setGeometry(0, 0, width, kStatusBarHeight);
}

} // namespace emblo
