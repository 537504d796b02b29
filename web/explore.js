// The section that explores the methods beyond the programs' fixed run.
