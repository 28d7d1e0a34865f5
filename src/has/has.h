// Every operation set of the world model.
#pragma once

#include "has/attribute.h"
#include "has/exits.h"
#include "has/inventory.h"
#include "has/naming.h"
#include "has/player.h"
#include "has/responses.h"
#include "has/terminal.h"
#include "has/thing.h"
#include "has/timed.h"
#include "has/veto.h"
