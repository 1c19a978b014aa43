/* A broken test frame hook: it has Configure and Release but no Process. */
int Configure(void** ctxp, int argc, char* argv[])
{
    (void)ctxp;
    (void)argc;
    (void)argv;
    return 0;
}

void Release(void* ctx) { (void)ctx; }
