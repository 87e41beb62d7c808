

	Area = result

