// The credits window (TForm3): version, authors, rights, download addresses
// and a contact, in a read-only memo. Every call opens another window.
#pragma once

#include <windows.h>

void ShowCredits();
