#pragma once
// The forms layer rendered with Qt 6 widgets.

#include <qtui/Appearance.h>
#include <qtui/Application.h>
#include <qtui/FormWindow.h>
#include <qtui/QtWindowSystem.h>
