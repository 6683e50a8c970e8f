#pragma once
// Stops the system; never returns. In user space the process ends with a
// message that a death test can match.
[[noreturn]] void ssHalt();
