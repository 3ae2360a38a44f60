#pragma once
// The database document template (130): CDBDocument with the database menu bar and keys, and the
// database windows of the engine (progress and busy windows) installed for the program.
class CLabelsApp;

void AddDatabaseDocTemplate(CLabelsApp& app);
