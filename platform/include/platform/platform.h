// Everything a game calls.
#pragma once
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/draw2d.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/timer.h"
#include "platform/window.h"
