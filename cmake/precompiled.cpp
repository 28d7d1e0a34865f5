int lodestarPrecompiled = 0;
