#pragma once

// The text helpers live in qtext/, below every Qt folder; this name stays for the files that
// still include it.
#include "qtext/Text.h"
