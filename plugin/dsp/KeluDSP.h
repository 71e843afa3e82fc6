// KeluDSP: the sound engine in namespace kelu, its tables and its shared pieces.
#pragma once

#include "ControlTables.h"
#include "Engine.h"
#include "OnePole.h"
#include "Parameters.h"
#include "VisualData.h"
