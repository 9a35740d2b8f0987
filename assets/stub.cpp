// Stand-in translation unit of the resource library.
