// The windows in which the user turned Sinhala mode on (smart switch memory).
#pragma once

#include "platform/platform.h"

void AddWindow(platform::WindowHandle window);
void RemoveWindow(platform::WindowHandle window);
bool ContainsWindow(platform::WindowHandle window);
void AddForegroundWindow();
void RemoveForegroundWindow();
