// A library that loads but has none of the print module's entries.

#if defined(_WIN32)
#  define VEREJNE __declspec(dllexport)
#else
#  define VEREJNE __attribute__((visibility("default")))
#endif

extern "C" VEREJNE int KasiboNicNeumim()
{
    return 0;
}
