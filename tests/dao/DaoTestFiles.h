// Generated Access files for the DAO tests.
#pragma once

#include "TestTempDir.h"
#include "jet/JetWriter.h"

#include <cstdlib>
#include <string>
#include <unistd.h>
