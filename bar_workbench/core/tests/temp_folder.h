// The temporary folders of the file tests live with the file layer
// (fileio/testing/, target fileio_testing); this name still reaches them.
#pragma once

#include "../../../fileio/testing/temp_folder.h"
