// The diary library's registration: the diary screen and the title screens around it.
#pragma once

void RegisterDiaryClasses();
