#pragma once

// The shipped resources copied into the test folder and a current documents layout, as the
// processor needs them. Once per suite.
void prepareAppTestFolders();
