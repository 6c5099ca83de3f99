enum E { A = {} }
