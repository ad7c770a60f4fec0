/* The translated module includes <alloca.h>, which MinGW does not have; it declares alloca in
   <malloc.h>. */
#pragma once
#include <malloc.h>
