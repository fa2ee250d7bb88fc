#pragma once
// Hands the pages of freed heap memory back to the system. The allocator
// keeps them otherwise: after a burst such as a skin build (several MB of
// decoded images, freed at its end) the resident size would stay at the
// burst's peak for the rest of the run.

void ReturnFreedMemory();
