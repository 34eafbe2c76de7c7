// A library that loads but has none of the print module's entries.

extern "C" __attribute__((visibility("default"))) int KasiboNicNeumim()
{
    return 0;
}
