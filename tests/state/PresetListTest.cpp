#include "StateTestSupport.h"

#include "state/KeltoBankList.h"

#include <gtest/gtest.h>
