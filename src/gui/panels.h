// The generated panel classes, for the command files that reach controls through wb.ui.
#pragma once

#include "ui_ASSIGN.h"
#include "ui_ASSIGNTABLE.h"
#include "ui_Analy.h"
#include "ui_CONVO.h"
#include "ui_Curves.h"
#include "ui_FitLines.h"
#include "ui_Colors.h"
#include "ui_HLines.h"
#include "ui_LM.h"
#include "ui_MATH.h"
#include "ui_Lines.h"
#include "ui_SCALING.h"
#include "ui_SETTINGS.h"
#include "ui_SIMWORK.h"
#include "ui_Series.h"
