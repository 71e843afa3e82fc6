// KeluDSP: the sound engine in namespace kelu, its tables and its shared pieces.
#pragma once

#include "Engine.h"
#include "OnePole.h"
#include "ParameterTable.h"
#include "ParameterViews.h"
#include "MeterValues.h"
#include "Parameters.h"
#include "VisualData.h"
