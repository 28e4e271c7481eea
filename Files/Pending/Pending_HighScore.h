#pragma once
// Placeholder for the high-score table until it is built: no table is loaded, no form is made.
void HighScore_Init();
void HighScore_Load();
void HighScore_CreateForm();
void HighScore_Free();
